/*
 * Named colours for the product's pictures, each a 32-bit ARGB value with alpha in the top byte,
 * so bevelLight, bevelDark and engraving are translucent and blend over what lies beneath, while
 * every other entry is opaque.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/** The colours of the product's pictures, named by role. */
namespace Palette
{
    // Front panel
    const juce::Colour panelTop        { 0xff2b2e33 };
    const juce::Colour panelBottom     { 0xff1c1e21 };
    const juce::Colour sectionTop      { 0xff31343a };
    const juce::Colour sectionBottom   { 0xff24272b };
    // The low alpha of bevelLight lets a white edge only slightly lift the surface under it.
    const juce::Colour bevelLight      { 0x1cffffff };
    const juce::Colour bevelDark       { 0xa0000000 };
    const juce::Colour engraving       { 0x66ffffff };

    // Displays and text fields
    const juce::Colour wellTop         { 0xff07080a };
    const juce::Colour wellBottom      { 0xff121417 };
    const juce::Colour wellEdge        { 0xff000000 };

    // Button plates
    const juce::Colour plateTop        { 0xff41454b };
    const juce::Colour plateBottom     { 0xff2a2d31 };
    const juce::Colour platePressedTop { 0xff1d1f22 };
    // This has the same value as plateBottom, so the two plate states differ only in their top
    // colour and outline use.
    const juce::Colour platePressedBottom { 0xff2a2d31 };
    const juce::Colour plateOutline    { 0xff0c0d0e };

    // Accents
    const juce::Colour accent          { 0xff1e8cff };   // matches the sidechain curve's blue
    const juce::Colour amber           { 0xffffa726 };
    const juce::Colour green           { 0xff5fe36a };
    const juce::Colour red             { 0xffff4a3d };
    const juce::Colour white           { 0xffeef3ff };
}
