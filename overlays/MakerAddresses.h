#pragma once

namespace quelmont::addresses
{

/** The maker's web pages and mail address that the editor and its overlays open. */
inline constexpr const char* productPage    = "https://www.corvanel.com/nvq-quelmont";
inline constexpr const char* editionPage    = "https://www.corvanel.com/nvq-quelmont-ve";
inline constexpr const char* manual         = "https://www.corvanel.com/nvq-quelmont/manual";
inline constexpr const char* tutorialVideo  = "https://www.corvanel.com/nvq-quelmont/tutorial";
inline constexpr const char* problemReport  = "https://www.corvanel.com/support/report";
inline constexpr const char* facebookPage   = "https://www.facebook.com/corvanel";
inline constexpr const char* twitterPage    = "https://twitter.com/corvanel";
inline constexpr const char* supportMail    = "support@corvanel.com";

/** The server's answer to this is the product's latest version, as plain text. */
inline constexpr const char* versionQuery   = "https://www.corvanel.com/api/version.php";

} // namespace quelmont::addresses
