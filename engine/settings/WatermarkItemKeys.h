#pragma once

// Keys of a watermark item (one entry of a document's "WatermarkItems"). Each constant holds its key
// text; code uses the constant, files hold the text. The shared constants come first, in their order
// of declaration, with their spelling kept (kLTViewWmkPropertyDropshadowRaduis is "dropshadowRadius",
// kLTOberserverContext is "LTView.context"). A "colour" value is stored twice: the colour string
// under the key followed by "RGBA" (RGBAColorString), and, in older documents, an archived colour
// under the key itself; clean-up turns the second into the first.
//
// Keys ending in "_iOS" are shared with the mobile edition; those marked "not used here" are carried
// through unchanged.

#include "engine/settings/DocumentKeys.h"

#include <QString>

namespace qz {

// The kind of an item, stored as an integer under "watermarkType_iOS".
enum WatermarkItemType : int {
    WatermarkTypeText = 1,
    WatermarkTypeArcText = 2,
    WatermarkTypeGraphic = 3,
    WatermarkTypeVectorClipArt = 4,
    WatermarkTypeBorder = 5,
    WatermarkTypeQRCode = 6,
    WatermarkTypeSignature = 7,
    WatermarkTypeHiddenText = 8,
    WatermarkTypePhotoTags = 9,
    WatermarkTypeCrop = 10,
    WatermarkTypeFilter = 11,
    WatermarkTypeBannerText = 12,
    WatermarkTypeCrossingLines = 13,
};

// The light-table canvas's rectangle of the item (a working key, never saved) and, under the key
// "%@AsString" makes of it, its text form.
inline const QString kLTViewWmkPropertyFrame = QStringLiteral("frame");
inline const QString kLTViewWmkPropertyCornerRadius = QStringLiteral("cornerRadius");          // real
inline const QString kLTViewWmkPropertyFrameMargin = QStringLiteral("frameMargin");            // not used here
inline const QString kLTViewWmkPropertyFrameThickness = QStringLiteral("frameThickness");      // real
inline const QString kLTViewWmkPropertyFrameColor = QStringLiteral("borderColor");             // colour
inline const QString kLTViewWmkPropertyOpacity = QStringLiteral("opacity");                    // real
inline const QString kLTViewWmkPropertyBackgroundColor = QStringLiteral("backgroundColor");    // colour
inline const QString kLTViewWmkPropertyRotation = QStringLiteral("rotation");                  // integer, degrees
// Integer percent: 0 no scaling, else 10 to 100.
inline const QString kLTViewWmkPropertyScale = QStringLiteral("scale");
// Integer: the image dimension "scale" refers to; 0 none, 1 width, 2 height.
inline const QString kLTViewWmkPropertyScaleType = QStringLiteral("scaleType");
inline const QString kLTViewWmkPropertyLocation = QStringLiteral("location");                  // integer 0 to 8
inline const QString kLTViewWmkPropertyRepeat = QStringLiteral("repeat");                      // Boolean
inline const QString kLTViewWmkPropertyOffsetX = QStringLiteral("offsetX");                    // integer
inline const QString kLTViewWmkPropertyOffsetY = QStringLiteral("offsetY");                    // integer
// Integer: 0 offsets and padding in percent of the image (the default clean-up adds), else pixels.
inline const QString kLTViewWmkPropertyLocationUnits = QStringLiteral("locationUnits");
inline const QString kLTViewWmkPropertyEffect = QStringLiteral("effect");                      // integer
inline const QString kLTViewWmkPropertyCGBlendMode = QStringLiteral("CGBlendMode");            // integer 1000 to 1017
inline const QString kLTViewWmkPropertyDropshadow = QStringLiteral("dropshadow");              // real, distance
inline const QString kLTViewWmkPropertyDropshadowRaduis = QStringLiteral("dropshadowRadius");  // real, blur
inline const QString kLTViewWmkPropertyDropshadowColor = QStringLiteral("dropshadowColor");    // colour
inline const QString kLTViewWmkPropertyDropshadowDirection = QStringLiteral("dropshadowDirection"); // real, degrees
inline const QString kLTViewWmkPropertyOutlineColor = QStringLiteral("outlineColor");          // colour
inline const QString kLTViewWmkPropertyOutlineThickness = QStringLiteral("outlineThickness");  // real
// The item's text: archived styled text (data) or a plain string; its plain, RTF and HTML forms sit
// beside it under kWmkItemTextUTF8, kWmkItemTextRTF and kWmkItemTextHTML.
inline const QString kLTViewWmkPropertyText = QStringLiteral("string");
inline const QString kLTViewWmkPropertyTextColor = QStringLiteral("foregroundColor");          // colour
inline const QString kLTViewWmkPropertyTextFontName = QStringLiteral("textFontName");          // string
inline const QString kLTViewWmkPropertyTextFontSize = QStringLiteral("textFontSize");          // real, points
inline const QString kLTViewWmkPropertyTextAlignment = QStringLiteral("textAlignment");        // integer
inline const QString kvFlip_iOS = QStringLiteral("vFlip_iOS");                                 // Boolean
inline const QString khFlip_iOS = QStringLiteral("hFlip_iOS");                                 // Boolean
inline const QString ktile_iOS = QStringLiteral("tile_iOS");                                   // not used here
inline const QString ktileX0_iOS = QStringLiteral("tileX0_iOS");                               // not used here
inline const QString ktileY0_iOS = QStringLiteral("tileY0_iOS");                               // not used here
inline const QString ktileGap_iOS = QStringLiteral("tileGap_iOS");                             // real
// Photo-tags items (kind 9), strings.
inline const QString kAuthorTag_iOSMetaData = QStringLiteral("authorTag_iOS");
inline const QString kCopyrightTag_iOSMetaData = QStringLiteral("copyrightTag_iOS");
inline const QString kKeywordTag_iOSMetaData = QStringLiteral("keywordsTag_iOS");
inline const QString kCommentTag_iOSMetaData = QStringLiteral("commentsTag_iOS");
inline const QString kNameTag_iOSMetaData = QStringLiteral("nameTag_iOS");
inline const QString kCityTag_iOSMetaData = QStringLiteral("cityTag_iOS");
inline const QString kStateTag_iOSMetaData = QStringLiteral("stateTag_iOS");
inline const QString kCountryTag_iOSMetaData = QStringLiteral("countryTag_iOS");
inline const QString kDetectFacesSmilesAndClosedEyes = QStringLiteral("faceAndSmilesKeywords"); // Boolean
inline const QString kReadQRCodeText = QStringLiteral("readQRCodes");                          // Boolean
inline const QString kQrBorderSizeTag_iOSMetaData = QStringLiteral("qrBorderSize_iOS");        // not used here
// Data: the vector art of a kind-4 item (older documents hold it at document level).
inline const QString kEmbeddedVectorArtTag_iOS = QStringLiteral("embedded-vector-art");
inline const QString kBorderInsetVectorArtTag_iOS = QStringLiteral("borderInset_iOS");         // not used here
inline const QString kNameTag_iOSphotoFilter = QStringLiteral("photoFilter_iOS");              // not used here
inline const QString kNameTag_iOSfilterBlendLevel = QStringLiteral("filterBlendLevel_iOS");    // not used here
inline const QString kNameTag_iOScropSizeMode = QStringLiteral("sizeMode_iOS");                // not used here
inline const QString kNameTag_iOScropSizeDx = QStringLiteral("sizeDx_iOS");                    // not used here
inline const QString kNameTag_iOScropSizeDy = QStringLiteral("sizeDy_iOS");                    // not used here

// Names declared with the item keys that are not item keys: the light-table canvas's bindings.
inline const QString kLTOberserverContext = QStringLiteral("LTView.context");
inline const QString kLTViewSlides = QStringLiteral("slides");
inline const QString kLTViewSelectionIndexes = QStringLiteral("selectionIndexes");

// Item keys the document code reads and writes.
// Integer, a WatermarkItemType; a document-level value (kWmkDocWatermarkType) overrides it.
inline const QString &kWmkItemWatermarkType = kWmkDocWatermarkType;
inline const QString kWmkItemGraphicsPath = QStringLiteral("graphicsPath");          // string, stored path
inline const QString kWmkItemGraphicsStoreUID = QStringLiteral("GraphicsStoreUID");  // string
inline const QString kWmkItemTextUTF8 = QStringLiteral("string_UTF8TEXT");           // string, plain text
inline const QString kWmkItemTextRTF = QStringLiteral("string_RTF");                 // string, RTF source
inline const QString kWmkItemTextHTML = QStringLiteral("string_HTML");               // string, HTML source
inline const QString kWmkItemTextboxPadding = QStringLiteral("textboxPadding");      // real, default 0
inline const QString kWmkItemTextAlignmentIOS = QStringLiteral("textAlignment_iOS"); // integer
inline const QString kWmkItemFrameAsString = QStringLiteral("frameAsString");        // text form of "frame"
inline const QString kWmkItemMode = QStringLiteral("mode");                          // not an item key; removed

} // namespace qz
