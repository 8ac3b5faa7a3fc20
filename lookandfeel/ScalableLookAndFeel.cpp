/*
 * Decodes embedded images once and keeps them for the life of the process, and draws horizontally
 * stretchable three-slice images from them. loadEmbeddedImage keys both JUCE's image cache and a
 * process-wide map on the data pointer, so the same embedded data is decoded only once.
 * drawThreeSliceImage draws two fixed caps and a stretched middle at the image's own height.
 */
#include "ScalableLookAndFeel.h"

#include <map>

namespace juce
{

namespace
{
    /** JUCE's image cache drops an image a few seconds after nobody uses it; this
        keeps every decoded plate and texture for the whole process instead. */
    struct DecodedImages
    {
        CriticalSection lock;
        // Keyed by the data's address, so two copies of identical bytes at different addresses are
        // decoded separately.
        std::map<const void*, Image> images;
    };

    DecodedImages& decodedImages()
    {
        static DecodedImages decoded;
        return decoded;
    }

    void drawSlice (Graphics& g, const Image& image, int sourceX, int sourceWidth, int destX, int destY, int destWidth)
    {
        const Rectangle<int> source (sourceX, 0, sourceWidth, image.getHeight());

        // A zero-width slice, or one reaching outside the image, is skipped rather than drawn.
        if (sourceWidth > 0 && destWidth > 0 && image.getBounds().contains (source))
            g.drawImage (image, destX, destY, destWidth, image.getHeight(),
                         source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }
}

ScalableLookAndFeel::~ScalableLookAndFeel() = default;

Image ScalableLookAndFeel::loadEmbeddedImage (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto hashCode = (int64) (pointer_sized_int) data;
    auto& decoded = decodedImages();
    // The lock covers the cache lookup, the map and the decode, so two threads cannot decode the
    // same data at once.
    const ScopedLock sl (decoded.lock);

    if (auto cached = ImageCache::getFromHashCode (hashCode); cached.isValid())
        return cached;

    auto& kept = decoded.images[data];

    // A failed decode leaves an invalid entry, so the next call tries again.
    if (! kept.isValid())
        kept = ImageFileFormat::loadFrom (data, (size_t) size);

    if (kept.isValid())
        ImageCache::addImageToCache (kept, hashCode);

    return kept;
}

void ScalableLookAndFeel::drawThreeSliceImage (Graphics& g, const void* data, int size,
                                               int x, int y, int width, int height,
                                               int leftCap, int rightCap)
{
    ignoreUnused (height);
    const auto image = loadEmbeddedImage (data, size);

    if (! image.isValid())
        return;

    width = jmax (0, width);
    leftCap = jmax (0, leftCap);
    rightCap = jmax (0, rightCap);

    const auto caps = leftCap + rightCap;
    // When the caps are wider than the target, they share the width in proportion: width 20 with
    // caps 16 + 16 gives 20 × 16 / 32 = 10 on the left and 10 on the right, and a middle of 0.
    const auto left = caps > width ? width * leftCap / caps : leftCap;
    const auto right = caps > width ? width - left : rightCap;

    drawSlice (g, image, 0, left, x, y, left);
    // The middle's source always spans the image between the full cap widths, even when the drawn
    // caps were shrunk.
    drawSlice (g, image, leftCap, image.getWidth() - caps, x + left, y, width - left - right);
    drawSlice (g, image, image.getWidth() - right, right, x + width - right, y, right);
}

} // namespace juce
