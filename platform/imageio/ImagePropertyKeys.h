#pragma once

// Key texts of image properties dictionaries. An image's properties are one QVariantMap: top-level
// entries for the image as a whole, and one nested QVariantMap per metadata record under "{Exif}",
// "{ExifAux}", "{TIFF}", "{GPS}", "{IPTC}", "{JFIF}", "{PNG}" and "{GIF}". The constants carry the
// names the watermarking code uses for them; the value of each constant is the key text.
//
// Value shapes (read and written alike):
//   texts                 QString (dates as stored: "2024:05:01 14:03:22" in EXIF and TIFF records)
//   integers              int (qint64 where a value does not fit), bool for the yes/no entries
//   rationals             double ("ExposureTime" 0.004 for 1/250 s)
//   lists                 QVariantList ("ISOSpeedRatings", "ExifVersion" [2, 3, 1], "Keywords")
//   GPS coordinates       positive double degrees with the reference letter in its own key
//                         ("Latitude" 37.7749, "LatitudeRef" "N")
//   IPTC dates and times  "2024-05-01" and "14:03:22+02:00"
//   IPTC contact info     "CreatorContactInfo" is a QVariantMap of the "CiAdr..." entries below
// The repeatable IPTC fields read as lists of texts: Keywords, SupplementalCategory,
// SubjectReference, ContentLocationCode, ContentLocationName, ReferenceService, ReferenceDate,
// ReferenceNumber, Byline, BylineTitle, Contact, Writer/Editor and Scene; an image destination
// also takes a single text for them. A value that is an invalid QVariant or std::nullptr_t means
// "do not write this entry" to an image destination. The IPTC record also accepts "UsageTerms" as
// another name of "RightsUsageTerms" when writing.

#include <QString>

namespace qz {

// Top-level entries
inline const QString kCGImagePropertyFileSize = QStringLiteral("FileSize");
// ImageSource inserts the decoder's width as it is, after the metadata entries, and does not swap
// it for the orientation: with Orientation 6 a picture of 4000 by 3000 keeps PixelWidth 4000,
// although turned upright it is 3000 wide.
inline const QString kCGImagePropertyPixelWidth = QStringLiteral("PixelWidth");
inline const QString kCGImagePropertyPixelHeight = QStringLiteral("PixelHeight");
// ImageSource writes both DPI entries together. They come from the decoder, else from the {TIFF}
// resolution, and are 72 when neither gives two positive numbers, so 72 may mean that the file
// says nothing.
inline const QString kCGImagePropertyDPIWidth = QStringLiteral("DPIWidth");
inline const QString kCGImagePropertyDPIHeight = QStringLiteral("DPIHeight");
// Bits of one channel, not of a whole pixel: an RGBA frame of 64 bits per pixel is reported as 16.
inline const QString kCGImagePropertyDepth = QStringLiteral("Depth");
// A number from 1 to 8, where 1 is upright. The {TIFF} record has an entry of the same text; when
// the decoder states an orientation, ImageSource writes it here and into an existing {TIFF} record
// so that the two agree. Code that turns the pixels has to update both.
inline const QString kCGImagePropertyOrientation = QStringLiteral("Orientation");
inline const QString kCGImagePropertyIsFloat = QStringLiteral("IsFloat");
inline const QString kCGImagePropertyIsIndexed = QStringLiteral("IsIndexed");
inline const QString kCGImagePropertyHasAlpha = QStringLiteral("HasAlpha");
inline const QString kCGImagePropertyColorModel = QStringLiteral("ColorModel");
// The description text taken from the ICC profile, not the profile itself. ImageSource leaves the
// entry out when iccProfileDescription() yields an empty text, so a reader must cope with its
// absence.
inline const QString kCGImagePropertyProfileName = QStringLiteral("ProfileName");

// Records
inline const QString kCGImagePropertyTIFFDictionary = QStringLiteral("{TIFF}");
// The braces keep a record apart from plain entries, and since '{' sorts after the letters, a
// QVariantMap lists the plain entries first. A record is a map held by value inside a QVariant: to
// change it, take it out with toMap(), alter the copy and insert it again, as ImageSource does for
// {TIFF}.
inline const QString kCGImagePropertyGIFDictionary = QStringLiteral("{GIF}");
inline const QString kCGImagePropertyJFIFDictionary = QStringLiteral("{JFIF}");
inline const QString kCGImagePropertyExifDictionary = QStringLiteral("{Exif}");
inline const QString kCGImagePropertyPNGDictionary = QStringLiteral("{PNG}");
inline const QString kCGImagePropertyIPTCDictionary = QStringLiteral("{IPTC}");
inline const QString kCGImagePropertyGPSDictionary = QStringLiteral("{GPS}");
inline const QString kCGImagePropertyRawDictionary = QStringLiteral("{Raw}");
// {ExifAux} and {Exif} share the texts "LensModel" and "LensSerialNumber". The two records are
// separate maps, so a value put in one is not seen through the other.
inline const QString kCGImagePropertyExifAuxDictionary = QStringLiteral("{ExifAux}");
inline const QString kCGImageProperty8BIMDictionary = QStringLiteral("{8BIM}");
inline const QString kCGImagePropertyHEIFDictionary = QStringLiteral("{HEIF}");

// Values of kCGImagePropertyColorModel
inline const QString kCGImagePropertyColorModelRGB = QStringLiteral("RGB");
inline const QString kCGImagePropertyColorModelGray = QStringLiteral("Gray");
inline const QString kCGImagePropertyColorModelCMYK = QStringLiteral("CMYK");
inline const QString kCGImagePropertyColorModelLab = QStringLiteral("Lab");

// {TIFF}
inline const QString kCGImagePropertyTIFFCompression = QStringLiteral("Compression");
inline const QString kCGImagePropertyTIFFPhotometricInterpretation = QStringLiteral("PhotometricInterpretation");
inline const QString kCGImagePropertyTIFFDocumentName = QStringLiteral("DocumentName");
inline const QString kCGImagePropertyTIFFImageDescription = QStringLiteral("ImageDescription");
inline const QString kCGImagePropertyTIFFMake = QStringLiteral("Make");
inline const QString kCGImagePropertyTIFFModel = QStringLiteral("Model");
inline const QString kCGImagePropertyTIFFOrientation = QStringLiteral("Orientation");
// Dots per ResolutionUnit, not necessarily per inch. ImageSource turns to it for the DPI entries
// only when the decoder gives no resolution, and it needs YResolution beside it: if one of the two
// is missing, both DPI entries become 72.
inline const QString kCGImagePropertyTIFFXResolution = QStringLiteral("XResolution");
inline const QString kCGImagePropertyTIFFYResolution = QStringLiteral("YResolution");
// The code 2 is inches and 3 centimetres. ImageSource takes a missing entry as 2; with 3 it
// multiplies by 2.54, so 118.11 becomes 300 dpi; other codes give a factor of 0, which ends in the
// fallback of 72.
inline const QString kCGImagePropertyTIFFResolutionUnit = QStringLiteral("ResolutionUnit");
inline const QString kCGImagePropertyTIFFSoftware = QStringLiteral("Software");
inline const QString kCGImagePropertyTIFFTransferFunction = QStringLiteral("TransferFunction");
// Date and time in one text without a zone. What completes it lies in another record: OffsetTime
// and SubsecTime of {Exif}.
inline const QString kCGImagePropertyTIFFDateTime = QStringLiteral("DateTime");
inline const QString kCGImagePropertyTIFFArtist = QStringLiteral("Artist");
inline const QString kCGImagePropertyTIFFHostComputer = QStringLiteral("HostComputer");
inline const QString kCGImagePropertyTIFFCopyright = QStringLiteral("Copyright");
inline const QString kCGImagePropertyTIFFWhitePoint = QStringLiteral("WhitePoint");
inline const QString kCGImagePropertyTIFFPrimaryChromaticities = QStringLiteral("PrimaryChromaticities");
inline const QString kCGImagePropertyTIFFTileWidth = QStringLiteral("TileWidth");
inline const QString kCGImagePropertyTIFFTileLength = QStringLiteral("TileLength");

// {JFIF}
inline const QString kCGImagePropertyJFIFVersion = QStringLiteral("Version");
inline const QString kCGImagePropertyJFIFXDensity = QStringLiteral("XDensity");
inline const QString kCGImagePropertyJFIFYDensity = QStringLiteral("YDensity");
// The codes are not those of the TIFF ResolutionUnit: here 1 is inches and 2 centimetres, and 0
// says that the densities give only the pixel's aspect ratio. Copying the number across would turn
// 118 dots per centimetre into 118 per inch.
inline const QString kCGImagePropertyJFIFDensityUnit = QStringLiteral("DensityUnit");
inline const QString kCGImagePropertyJFIFIsProgressive = QStringLiteral("IsProgressive");

// {Exif}
inline const QString kCGImagePropertyExifExposureTime = QStringLiteral("ExposureTime");
inline const QString kCGImagePropertyExifFNumber = QStringLiteral("FNumber");
inline const QString kCGImagePropertyExifExposureProgram = QStringLiteral("ExposureProgram");
inline const QString kCGImagePropertyExifSpectralSensitivity = QStringLiteral("SpectralSensitivity");
// A list even for a single speed: [400] rather than 400. toInt() on the entry itself gives 0; take
// the first element after checking that the list is not empty.
inline const QString kCGImagePropertyExifISOSpeedRatings = QStringLiteral("ISOSpeedRatings");
inline const QString kCGImagePropertyExifOECF = QStringLiteral("OECF");
inline const QString kCGImagePropertyExifSensitivityType = QStringLiteral("SensitivityType");
inline const QString kCGImagePropertyExifStandardOutputSensitivity = QStringLiteral("StandardOutputSensitivity");
inline const QString kCGImagePropertyExifRecommendedExposureIndex = QStringLiteral("RecommendedExposureIndex");
inline const QString kCGImagePropertyExifISOSpeed = QStringLiteral("ISOSpeed");
inline const QString kCGImagePropertyExifISOSpeedLatitudeyyy = QStringLiteral("ISOSpeedLatitudeyyy");
inline const QString kCGImagePropertyExifISOSpeedLatitudezzz = QStringLiteral("ISOSpeedLatitudezzz");
inline const QString kCGImagePropertyExifVersion = QStringLiteral("ExifVersion");
inline const QString kCGImagePropertyExifDateTimeOriginal = QStringLiteral("DateTimeOriginal");
inline const QString kCGImagePropertyExifDateTimeDigitized = QStringLiteral("DateTimeDigitized");
// The zone belongs to a time held elsewhere: OffsetTime to DateTime in {TIFF}, OffsetTimeOriginal
// and OffsetTimeDigitized to the {Exif} times of matching name. A time moved to another zone needs
// both its entries changed.
inline const QString kCGImagePropertyExifOffsetTime = QStringLiteral("OffsetTime");
inline const QString kCGImagePropertyExifOffsetTimeOriginal = QStringLiteral("OffsetTimeOriginal");
inline const QString kCGImagePropertyExifOffsetTimeDigitized = QStringLiteral("OffsetTimeDigitized");
inline const QString kCGImagePropertyExifComponentsConfiguration = QStringLiteral("ComponentsConfiguration");
inline const QString kCGImagePropertyExifCompressedBitsPerPixel = QStringLiteral("CompressedBitsPerPixel");
// A base-2 logarithm, not seconds: an ExposureTime of 0.004 corresponds to about 7.97, since 2 to
// that power is 250. Larger values mean shorter exposures, and exposures longer than a second give
// negative ones. ApertureValue is logarithmic too: f/2.8 is about 2.97 there.
inline const QString kCGImagePropertyExifShutterSpeedValue = QStringLiteral("ShutterSpeedValue");
inline const QString kCGImagePropertyExifApertureValue = QStringLiteral("ApertureValue");
inline const QString kCGImagePropertyExifBrightnessValue = QStringLiteral("BrightnessValue");
inline const QString kCGImagePropertyExifExposureBiasValue = QStringLiteral("ExposureBiasValue");
inline const QString kCGImagePropertyExifMaxApertureValue = QStringLiteral("MaxApertureValue");
inline const QString kCGImagePropertyExifSubjectDistance = QStringLiteral("SubjectDistance");
inline const QString kCGImagePropertyExifMeteringMode = QStringLiteral("MeteringMode");
inline const QString kCGImagePropertyExifLightSource = QStringLiteral("LightSource");
// A set of bits, of which the lowest tells whether the flash fired. Do not test for non-zero: 16
// records a flash that was switched off and did not fire.
inline const QString kCGImagePropertyExifFlash = QStringLiteral("Flash");
inline const QString kCGImagePropertyExifFocalLength = QStringLiteral("FocalLength");
// Two, three or four numbers: a point, a circle with its diameter, or a rectangle with width and
// height, the centre coming first each time. Check the list's length before reading it.
inline const QString kCGImagePropertyExifSubjectArea = QStringLiteral("SubjectArea");
inline const QString kCGImagePropertyExifMakerNote = QStringLiteral("MakerNote");
inline const QString kCGImagePropertyExifUserComment = QStringLiteral("UserComment");
// The digits after the decimal point, as text because leading zeros count: "05" is 0.05 s and "5"
// is 0.5 s, while both would be the integer 5.
inline const QString kCGImagePropertyExifSubsecTime = QStringLiteral("SubsecTime");
// Holds the same text as kCGImagePropertyExifSubsecTimeOriginal, so both constants reach one
// entry; inserting under each of them leaves the value inserted last.
inline const QString kCGImagePropertyExifSubsecTimeOrginal = QStringLiteral("SubsecTimeOriginal");
inline const QString kCGImagePropertyExifSubsecTimeOriginal = QStringLiteral("SubsecTimeOriginal");
inline const QString kCGImagePropertyExifSubsecTimeDigitized = QStringLiteral("SubsecTimeDigitized");
inline const QString kCGImagePropertyExifFlashPixVersion = QStringLiteral("FlashPixVersion");
// 1 stands for sRGB and 65535 for a space the tag cannot name. In the second case the ICC profile
// has to tell, whose description is the top-level ProfileName.
inline const QString kCGImagePropertyExifColorSpace = QStringLiteral("ColorSpace");
// The size the metadata claim, which may be out of date after an edit. ImageSource does not
// compare it with the pixels; the decoder's size is in the top-level PixelWidth and PixelHeight.
inline const QString kCGImagePropertyExifPixelXDimension = QStringLiteral("PixelXDimension");
inline const QString kCGImagePropertyExifPixelYDimension = QStringLiteral("PixelYDimension");
inline const QString kCGImagePropertyExifRelatedSoundFile = QStringLiteral("RelatedSoundFile");
inline const QString kCGImagePropertyExifFlashEnergy = QStringLiteral("FlashEnergy");
inline const QString kCGImagePropertyExifSpatialFrequencyResponse = QStringLiteral("SpatialFrequencyResponse");
inline const QString kCGImagePropertyExifFocalPlaneXResolution = QStringLiteral("FocalPlaneXResolution");
inline const QString kCGImagePropertyExifFocalPlaneYResolution = QStringLiteral("FocalPlaneYResolution");
inline const QString kCGImagePropertyExifFocalPlaneResolutionUnit = QStringLiteral("FocalPlaneResolutionUnit");
inline const QString kCGImagePropertyExifSubjectLocation = QStringLiteral("SubjectLocation");
inline const QString kCGImagePropertyExifExposureIndex = QStringLiteral("ExposureIndex");
inline const QString kCGImagePropertyExifSensingMethod = QStringLiteral("SensingMethod");
inline const QString kCGImagePropertyExifFileSource = QStringLiteral("FileSource");
inline const QString kCGImagePropertyExifSceneType = QStringLiteral("SceneType");
inline const QString kCGImagePropertyExifCFAPattern = QStringLiteral("CFAPattern");
inline const QString kCGImagePropertyExifCustomRendered = QStringLiteral("CustomRendered");
inline const QString kCGImagePropertyExifExposureMode = QStringLiteral("ExposureMode");
inline const QString kCGImagePropertyExifWhiteBalance = QStringLiteral("WhiteBalance");
inline const QString kCGImagePropertyExifDigitalZoomRatio = QStringLiteral("DigitalZoomRatio");
// The key text is shorter than the EXIF tag name, FocalLengthIn35mmFilm, and a lookup under the
// tag name misses this entry. 0 stands for an unknown length.
inline const QString kCGImagePropertyExifFocalLenIn35mmFilm = QStringLiteral("FocalLenIn35mmFilm");
inline const QString kCGImagePropertyExifSceneCaptureType = QStringLiteral("SceneCaptureType");
inline const QString kCGImagePropertyExifGainControl = QStringLiteral("GainControl");
inline const QString kCGImagePropertyExifContrast = QStringLiteral("Contrast");
inline const QString kCGImagePropertyExifSaturation = QStringLiteral("Saturation");
inline const QString kCGImagePropertyExifSharpness = QStringLiteral("Sharpness");
inline const QString kCGImagePropertyExifDeviceSettingDescription = QStringLiteral("DeviceSettingDescription");
inline const QString kCGImagePropertyExifSubjectDistRange = QStringLiteral("SubjectDistRange");
inline const QString kCGImagePropertyExifImageUniqueID = QStringLiteral("ImageUniqueID");
// {ExifAux} has similar facts under other texts: OwnerName beside this one and SerialNumber beside
// BodySerialNumber. Code that strips personal details has to look at both records.
inline const QString kCGImagePropertyExifCameraOwnerName = QStringLiteral("CameraOwnerName");
inline const QString kCGImagePropertyExifBodySerialNumber = QStringLiteral("BodySerialNumber");
// The lens range tag (0xA432: shortest and longest focal length, their widest apertures), which
// ExifTool calls LensInfo; the dictionary key is the tag's EXIF name, written in two pieces here.
inline const QString kCGImagePropertyExifLensInfo = QStringLiteral("LensSpec" "ification");
inline const QString kCGImagePropertyExifLensMake = QStringLiteral("LensMake");
inline const QString kCGImagePropertyExifLensModel = QStringLiteral("LensModel");
inline const QString kCGImagePropertyExifLensSerialNumber = QStringLiteral("LensSerialNumber");
inline const QString kCGImagePropertyExifGamma = QStringLiteral("Gamma");

// {ExifAux}
inline const QString kCGImagePropertyExifAuxLensInfo = QStringLiteral("LensInfo");
inline const QString kCGImagePropertyExifAuxLensModel = QStringLiteral("LensModel");
inline const QString kCGImagePropertyExifAuxSerialNumber = QStringLiteral("SerialNumber");
inline const QString kCGImagePropertyExifAuxLensID = QStringLiteral("LensID");
inline const QString kCGImagePropertyExifAuxLensSerialNumber = QStringLiteral("LensSerialNumber");
inline const QString kCGImagePropertyExifAuxImageNumber = QStringLiteral("ImageNumber");
inline const QString kCGImagePropertyExifAuxFlashCompensation = QStringLiteral("FlashCompensation");
inline const QString kCGImagePropertyExifAuxOwnerName = QStringLiteral("OwnerName");
inline const QString kCGImagePropertyExifAuxFirmware = QStringLiteral("Firmware");

// {GPS}
inline const QString kCGImagePropertyGPSVersion = QStringLiteral("GPSVersion");
inline const QString kCGImagePropertyGPSLatitudeRef = QStringLiteral("LatitudeRef");
inline const QString kCGImagePropertyGPSLatitude = QStringLiteral("Latitude");
inline const QString kCGImagePropertyGPSLongitudeRef = QStringLiteral("LongitudeRef");
inline const QString kCGImagePropertyGPSLongitude = QStringLiteral("Longitude");
// A number, not a letter: 0 above sea level, 1 below. Altitude itself stays positive, so 12 m
// below the sea is 12 with a reference of 1.
inline const QString kCGImagePropertyGPSAltitudeRef = QStringLiteral("AltitudeRef");
inline const QString kCGImagePropertyGPSAltitude = QStringLiteral("Altitude");
// The time is UTC and has no date; DateStamp supplies it, also in UTC. Around midnight that date
// can differ from the one in DateTimeOriginal, which is local time.
inline const QString kCGImagePropertyGPSTimeStamp = QStringLiteral("TimeStamp");
inline const QString kCGImagePropertyGPSSatellites = QStringLiteral("Satellites");
inline const QString kCGImagePropertyGPSStatus = QStringLiteral("Status");
inline const QString kCGImagePropertyGPSMeasureMode = QStringLiteral("MeasureMode");
inline const QString kCGImagePropertyGPSDOP = QStringLiteral("DOP");
// The unit of Speed: "K" for km/h, "M" for miles per hour, "N" for knots. The number means nothing
// without it; 10 is 10 km/h with "K" and about 18.5 km/h with "N".
inline const QString kCGImagePropertyGPSSpeedRef = QStringLiteral("SpeedRef");
inline const QString kCGImagePropertyGPSSpeed = QStringLiteral("Speed");
inline const QString kCGImagePropertyGPSTrackRef = QStringLiteral("TrackRef");
inline const QString kCGImagePropertyGPSTrack = QStringLiteral("Track");
inline const QString kCGImagePropertyGPSImgDirectionRef = QStringLiteral("ImgDirectionRef");
inline const QString kCGImagePropertyGPSImgDirection = QStringLiteral("ImgDirection");
inline const QString kCGImagePropertyGPSMapDatum = QStringLiteral("MapDatum");
inline const QString kCGImagePropertyGPSDestLatitudeRef = QStringLiteral("DestLatitudeRef");
inline const QString kCGImagePropertyGPSDestLatitude = QStringLiteral("DestLatitude");
inline const QString kCGImagePropertyGPSDestLongitudeRef = QStringLiteral("DestLongitudeRef");
inline const QString kCGImagePropertyGPSDestLongitude = QStringLiteral("DestLongitude");
inline const QString kCGImagePropertyGPSDestBearingRef = QStringLiteral("DestBearingRef");
inline const QString kCGImagePropertyGPSDestBearing = QStringLiteral("DestBearing");
inline const QString kCGImagePropertyGPSDestDistanceRef = QStringLiteral("DestDistanceRef");
inline const QString kCGImagePropertyGPSDestDistance = QStringLiteral("DestDistance");
inline const QString kCGImagePropertyGPSProcessingMethod = QStringLiteral("ProcessingMethod");
inline const QString kCGImagePropertyGPSAreaInformation = QStringLiteral("AreaInformation");
// Colons separate the parts, as in "2024:05:01". {IPTC} dates use hyphens, so a date copied across
// has to be rewritten.
inline const QString kCGImagePropertyGPSDateStamp = QStringLiteral("DateStamp");
inline const QString kCGImagePropertyGPSDifferental = QStringLiteral("Differental");
inline const QString kCGImagePropertyGPSHPositioningError = QStringLiteral("HPositioningError");

// {IPTC}
inline const QString kCGImagePropertyIPTCObjectTypeReference = QStringLiteral("ObjectTypeReference");
inline const QString kCGImagePropertyIPTCObjectAttributeReference = QStringLiteral("ObjectAttributeReference");
inline const QString kCGImagePropertyIPTCObjectName = QStringLiteral("ObjectName");
inline const QString kCGImagePropertyIPTCEditStatus = QStringLiteral("EditStatus");
inline const QString kCGImagePropertyIPTCEditorialUpdate = QStringLiteral("EditorialUpdate");
inline const QString kCGImagePropertyIPTCUrgency = QStringLiteral("Urgency");
inline const QString kCGImagePropertyIPTCSubjectReference = QStringLiteral("SubjectReference");
inline const QString kCGImagePropertyIPTCCategory = QStringLiteral("Category");
inline const QString kCGImagePropertyIPTCSupplementalCategory = QStringLiteral("SupplementalCategory");
inline const QString kCGImagePropertyIPTCFixtureIdentifier = QStringLiteral("FixtureIdentifier");
// Comes back as a list even when one text was written, so toString() on the entry gives an empty
// text. To add a keyword, take the list out, append and insert it again; inserting the new word
// alone replaces the others.
inline const QString kCGImagePropertyIPTCKeywords = QStringLiteral("Keywords");
inline const QString kCGImagePropertyIPTCContentLocationCode = QStringLiteral("ContentLocationCode");
inline const QString kCGImagePropertyIPTCContentLocationName = QStringLiteral("ContentLocationName");
inline const QString kCGImagePropertyIPTCReleaseDate = QStringLiteral("ReleaseDate");
inline const QString kCGImagePropertyIPTCReleaseTime = QStringLiteral("ReleaseTime");
inline const QString kCGImagePropertyIPTCExpirationDate = QStringLiteral("ExpirationDate");
inline const QString kCGImagePropertyIPTCExpirationTime = QStringLiteral("ExpirationTime");
inline const QString kCGImagePropertyIPTCSpecialInstructions = QStringLiteral("SpecialInstructions");
inline const QString kCGImagePropertyIPTCActionAdvised = QStringLiteral("ActionAdvised");
inline const QString kCGImagePropertyIPTCReferenceService = QStringLiteral("ReferenceService");
inline const QString kCGImagePropertyIPTCReferenceDate = QStringLiteral("ReferenceDate");
inline const QString kCGImagePropertyIPTCReferenceNumber = QStringLiteral("ReferenceNumber");
// The counterpart of an EXIF time is split in two: "2024:05:01 14:03:22" in DateTimeOriginal with
// "+02:00" in OffsetTimeOriginal corresponds to DateCreated "2024-05-01" and TimeCreated
// "14:03:22+02:00".
inline const QString kCGImagePropertyIPTCDateCreated = QStringLiteral("DateCreated");
inline const QString kCGImagePropertyIPTCTimeCreated = QStringLiteral("TimeCreated");
inline const QString kCGImagePropertyIPTCDigitalCreationDate = QStringLiteral("DigitalCreationDate");
inline const QString kCGImagePropertyIPTCDigitalCreationTime = QStringLiteral("DigitalCreationTime");
inline const QString kCGImagePropertyIPTCOriginatingProgram = QStringLiteral("OriginatingProgram");
inline const QString kCGImagePropertyIPTCProgramVersion = QStringLiteral("ProgramVersion");
inline const QString kCGImagePropertyIPTCObjectCycle = QStringLiteral("ObjectCycle");
inline const QString kCGImagePropertyIPTCByline = QStringLiteral("Byline");
inline const QString kCGImagePropertyIPTCBylineTitle = QStringLiteral("BylineTitle");
inline const QString kCGImagePropertyIPTCCity = QStringLiteral("City");
inline const QString kCGImagePropertyIPTCSubLocation = QStringLiteral("SubLocation");
inline const QString kCGImagePropertyIPTCProvinceState = QStringLiteral("ProvinceState");
// The slash is a plain character of the key, here and in Country/PrimaryLocationName,
// Caption/Abstract and Writer/Editor. Code that treats keys as paths must not split at it.
inline const QString kCGImagePropertyIPTCCountryPrimaryLocationCode = QStringLiteral("Country/PrimaryLocationCode");
inline const QString kCGImagePropertyIPTCCountryPrimaryLocationName = QStringLiteral("Country/PrimaryLocationName");
inline const QString kCGImagePropertyIPTCOriginalTransmissionReference = QStringLiteral("OriginalTransmissionReference");
inline const QString kCGImagePropertyIPTCHeadline = QStringLiteral("Headline");
inline const QString kCGImagePropertyIPTCCredit = QStringLiteral("Credit");
inline const QString kCGImagePropertyIPTCSource = QStringLiteral("Source");
inline const QString kCGImagePropertyIPTCCopyrightNotice = QStringLiteral("CopyrightNotice");
inline const QString kCGImagePropertyIPTCContact = QStringLiteral("Contact");
inline const QString kCGImagePropertyIPTCCaptionAbstract = QStringLiteral("Caption/Abstract");
inline const QString kCGImagePropertyIPTCWriterEditor = QStringLiteral("Writer/Editor");
inline const QString kCGImagePropertyIPTCImageType = QStringLiteral("ImageType");
inline const QString kCGImagePropertyIPTCImageOrientation = QStringLiteral("ImageOrientation");
inline const QString kCGImagePropertyIPTCLanguageIdentifier = QStringLiteral("LanguageIdentifier");
inline const QString kCGImagePropertyIPTCStarRating = QStringLiteral("StarRating");
// A third level of nesting: properties, {IPTC}, then this map. Each map is a copy once taken out,
// so after a change the inner one goes back into {IPTC} and {IPTC} into the properties; leaving
// out a step loses the change.
inline const QString kCGImagePropertyIPTCCreatorContactInfo = QStringLiteral("CreatorContactInfo");
inline const QString kCGImagePropertyIPTCRightsUsageTerms = QStringLiteral("RightsUsageTerms");
inline const QString kCGImagePropertyIPTCScene = QStringLiteral("Scene");

// Entries of the {IPTC} record's "CreatorContactInfo" dictionary
inline const QString kCGImagePropertyIPTCContactInfoCity = QStringLiteral("CiAdrCity");
// These texts belong inside the nested map. City and country of the contact are distinct from City
// and the Country entries of {IPTC} itself, which tell of a place and not of a postal address.
inline const QString kCGImagePropertyIPTCContactInfoCountry = QStringLiteral("CiAdrCtry");
inline const QString kCGImagePropertyIPTCContactInfoAddress = QStringLiteral("CiAdrExtadr");
inline const QString kCGImagePropertyIPTCContactInfoPostalCode = QStringLiteral("CiAdrPcode");
inline const QString kCGImagePropertyIPTCContactInfoStateProvince = QStringLiteral("CiAdrRegion");
inline const QString kCGImagePropertyIPTCContactInfoEmails = QStringLiteral("CiEmailWork");
inline const QString kCGImagePropertyIPTCContactInfoPhones = QStringLiteral("CiTelWork");
inline const QString kCGImagePropertyIPTCContactInfoWebURLs = QStringLiteral("CiUrlWork");

// {PNG}
inline const QString kCGImagePropertyPNGGamma = QStringLiteral("Gamma");
inline const QString kCGImagePropertyPNGInterlaceType = QStringLiteral("InterlaceType");
// Dots per metre, unlike the DPI entries: 300 dpi is 300 / 0.0254, about 11811. After rounding to
// a whole number the way back gives 299.9994, so compare resolutions with a tolerance.
inline const QString kCGImagePropertyPNGXPixelsPerMeter = QStringLiteral("XPixelsPerMeter");
inline const QString kCGImagePropertyPNGYPixelsPerMeter = QStringLiteral("YPixelsPerMeter");
inline const QString kCGImagePropertyPNGsRGBIntent = QStringLiteral("sRGBIntent");
inline const QString kCGImagePropertyPNGChromaticities = QStringLiteral("Chromaticities");
inline const QString kCGImagePropertyPNGAuthor = QStringLiteral("Author");
inline const QString kCGImagePropertyPNGCopyright = QStringLiteral("Copyright");
inline const QString kCGImagePropertyPNGCreationTime = QStringLiteral("CreationTime");
inline const QString kCGImagePropertyPNGDescription = QStringLiteral("Description");
inline const QString kCGImagePropertyPNGModificationTime = QStringLiteral("ModificationTime");
inline const QString kCGImagePropertyPNGSoftware = QStringLiteral("Software");
inline const QString kCGImagePropertyPNGTitle = QStringLiteral("Title");
inline const QString kCGImagePropertyPNGComment = QStringLiteral("Comment");
inline const QString kCGImagePropertyPNGDisclaimer = QStringLiteral("Disclaimer");
inline const QString kCGImagePropertyPNGSource = QStringLiteral("Source");
inline const QString kCGImagePropertyPNGWarning = QStringLiteral("Warning");

// {GIF}
inline const QString kCGImagePropertyGIFLoopCount = QStringLiteral("LoopCount");
inline const QString kCGImagePropertyGIFDelayTime = QStringLiteral("DelayTime");
inline const QString kCGImagePropertyGIFHasGlobalColorMap = QStringLiteral("HasGlobalColorMap");

// Options an image destination reads from the properties it is given.
// Lossy compression quality from 0.0 (smallest file) to 1.0 (best), as a number.
inline const QString kCGImageDestinationLossyCompressionQuality =
    QStringLiteral("kCGImageDestinationLossyCompressionQuality");
// JPEG: true stores the colour at full resolution (4:4:4 sampling); by default the two colour
// channels are halved in both directions (4:2:0), as most cameras and encoders store them.
inline const QString kQzImageDestinationJPEGFullChroma = QStringLiteral("QzJPEGFullChroma");

// The metadata of the file an image source read, carried along with its properties so that an
// image destination given those properties (or a copy of them) keeps every tag the records above
// do not name: maker notes, XMP of other schemas, private tags. Its value is opaque data. A
// destination writes each named entry from the dictionary, and the carried metadata only for the
// rest; a record removed from the dictionary ("{GPS}", say) is removed from the carried metadata
// too. Viewers that list a dictionary's keys skip this one.
inline const QString kQzImagePropertySourceMetadata = QStringLiteral("{QzSourceMetadata}");

} // namespace qz
