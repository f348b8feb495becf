// The tag families and their alias tables, built once.

#include "engine/metadata/DrawWatermarkMetaDataTags.h"

#include "platform/imageio/ImagePropertyKeys.h"

namespace qz {

namespace {

// Converts the literals as UTF-8 and keeps their order, which is the order in which callers walk
// the family. The space is reserved in advance so the list does not regrow while it fills.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Keys are QStrings so that a row can use either a literal or a shared property name constant;
// aliases are plain UTF-8 literals. Each key has one alias: if a key were listed twice, the later
// row would replace the earlier one without notice.
QHash<QString, QString> table(std::initializer_list<std::pair<QString, const char *>> rows)
{
    QHash<QString, QString> result;
    for (const auto &[key, alias] : rows)
        result.insert(key, QString::fromUtf8(alias));
    return result;
}

} // namespace

namespace DrawWatermarkMetaData {

// These are complete tags, brackets included, and applyABMetaDataTags tests the text for each in
// turn. The closing bracket keeps a short tag from matching inside a longer one: "<Current Time>"
// is not found in "<Current Time24>", nor "<ab.email>" in "<ab.email1>". As with the other
// families, the list is built on the first call and returned by reference, so it stays valid until
// the program ends.
const QStringList &keysAddressBookGlobal()
{
    // A row added here needs matching code in the card and clock tags: a card tag must pass
    // isCardTag and have a branch in cardValue, and a clock tag must begin with "<Current" or
    // "<Label+Current" and be known to clockValue. Otherwise its value is empty. Numbered tags
    // must keep to one digit, since entryNumber would read "<ab.phone10>" as 1.
    static const QStringList keys = texts({
        "<me>", "<Label+me>", "<ab.company>", "<Label+ab.company>", "<email>", "<ab.email>",
        "<ab.email1>", "<ab.email2>", "<ab.email3>", "<ab.email4>", "<ab.email5>", "<ab.email6>",
        "<Label+ab.email1>", "<Label+ab.email2>", "<Label+ab.email3>", "<Label+ab.email4>",
        "<Label+ab.email5>", "<Label+ab.email6>",
        "<ab.phone1>", "<ab.phone2>", "<ab.phone3>", "<ab.phone4>", "<ab.phone5>", "<ab.phone6>",
        "<Label+ab.phone1>", "<Label+ab.phone2>", "<Label+ab.phone3>", "<Label+ab.phone4>",
        "<Label+ab.phone5>", "<Label+ab.phone6>",
        "<ab.homepage>", "<url>", "<ab.url>", "<Label+ab.homepage>", "<Label+ab.url>",
        "<Current Year>", "<Label+Current Year>", "<Current Date>", "<Label+Current Date>",
        "<Current Time>", "<Label+Current Time>", "<Current Time24>", "<Label+Current Time24>",
    });
    return keys;
}

// Complete tags again, with their brackets, in contrast to the metadata families below.
// Alternative spellings such as "<Year>" and "<Year Created>" are rows of their own, as no alias
// table here belongs to this family.
const QStringList &keysFile()
{
    // Capitals vary from row to row, for example "<Day Created>" beside "<day>" and "<Month Abr>"
    // beside "<Label+Month abr>". An exact comparison therefore finds only the spelling written
    // here; a lookup that should accept others has to ignore case.
    static const QStringList keys = texts({
        "<Year Created>", "<Year>", "<Label+Year Created>", "<Label+Year>",
        "<Month Created>", "<Month>", "<month##>", "<Month Abr>", "<Label+Month abr>", "<Month Name>",
        "<Label+Month Name>", "<Label+month Created>", "<Label+month>",
        "<Day Created>", "<day>", "<day##>", "<Label+day Created>", "<Label+day>",
        "<Image (W x H)>", "<Label+Image (W x H)>",
        "<File Name>", "<Label+File Name>", "<File Name No Extension>", "<Label+File Name No Extension>",
        "<File Extension>", "<Label+File Extension>", "<File Size>", "<Label+File Size>",
        "<File Type>", "<Label+File Type>", "<Counter>", "<label+counter>", "<total>", "<Label+total>",
    });
    return keys;
}

// Mixes the shared property name constants with a few literal names, which stand without brackets.
// The literals are keys in their own right and not aliases, so code that walks the family meets
// them as separate entries.
const QStringList &keysIPTC()
{
    using namespace qz;
    // "Title" is listed here and is also the alias that aliasesIPTC gives to "ObjectName", so the
    // same word can be reached both as a key and through the table. A change to one of the two
    // should take the other into account.
    static const QStringList keys{
        kCGImagePropertyIPTCRightsUsageTerms, QStringLiteral("UsageTerms"), QStringLiteral("Usage Terms"),
        kCGImagePropertyIPTCScene, kCGImagePropertyIPTCObjectAttributeReference,
        kCGImagePropertyIPTCObjectName, QStringLiteral("Title"), kCGImagePropertyIPTCEditStatus,
        kCGImagePropertyIPTCEditorialUpdate, kCGImagePropertyIPTCUrgency, kCGImagePropertyIPTCSubjectReference,
        kCGImagePropertyIPTCCategory, kCGImagePropertyIPTCSupplementalCategory,
        kCGImagePropertyIPTCFixtureIdentifier, kCGImagePropertyIPTCKeywords,
        kCGImagePropertyIPTCContentLocationCode, kCGImagePropertyIPTCContentLocationName,
        kCGImagePropertyIPTCReleaseDate, kCGImagePropertyIPTCReleaseTime, kCGImagePropertyIPTCExpirationDate,
        kCGImagePropertyIPTCExpirationTime, kCGImagePropertyIPTCSpecialInstructions,
        kCGImagePropertyIPTCActionAdvised, kCGImagePropertyIPTCReferenceService,
        kCGImagePropertyIPTCReferenceDate, kCGImagePropertyIPTCReferenceNumber, kCGImagePropertyIPTCDateCreated,
        kCGImagePropertyIPTCTimeCreated, kCGImagePropertyIPTCDigitalCreationDate,
        kCGImagePropertyIPTCDigitalCreationTime, kCGImagePropertyIPTCOriginatingProgram,
        kCGImagePropertyIPTCProgramVersion, kCGImagePropertyIPTCObjectCycle, kCGImagePropertyIPTCByline,
        kCGImagePropertyIPTCBylineTitle, kCGImagePropertyIPTCCity, kCGImagePropertyIPTCSubLocation,
        kCGImagePropertyIPTCProvinceState, kCGImagePropertyIPTCCountryPrimaryLocationCode,
        kCGImagePropertyIPTCCountryPrimaryLocationName, kCGImagePropertyIPTCOriginalTransmissionReference,
        kCGImagePropertyIPTCHeadline, kCGImagePropertyIPTCCredit, kCGImagePropertyIPTCSource,
        kCGImagePropertyIPTCCopyrightNotice, kCGImagePropertyIPTCContact, kCGImagePropertyIPTCCaptionAbstract,
        kCGImagePropertyIPTCWriterEditor, kCGImagePropertyIPTCImageType, kCGImagePropertyIPTCImageOrientation,
        kCGImagePropertyIPTCStarRating,
    };
    return keys;
}

// Made up of the shared constants alone; the readable alternatives for some of them are in
// aliasesTiff, whose keys are in lower case.
const QStringList &keysTiff()
{
    using namespace qz;
    static const QStringList keys{
        kCGImagePropertyTIFFCompression, kCGImagePropertyTIFFDocumentName, kCGImagePropertyTIFFImageDescription,
        kCGImagePropertyTIFFMake, kCGImagePropertyTIFFModel, kCGImagePropertyTIFFOrientation,
        kCGImagePropertyTIFFXResolution, kCGImagePropertyTIFFYResolution, kCGImagePropertyTIFFResolutionUnit,
        kCGImagePropertyTIFFSoftware, kCGImagePropertyTIFFTransferFunction, kCGImagePropertyTIFFDateTime,
        kCGImagePropertyTIFFArtist, kCGImagePropertyTIFFHostComputer, kCGImagePropertyTIFFCopyright,
        kCGImagePropertyTIFFWhitePoint,
    };
    return keys;
}

// Latitude and longitude each come in four forms followed by their reference, and the extra forms
// are literals. No alias table here goes with this family, so a name is known only as it is
// listed.
const QStringList &keysGPS()
{
    using namespace qz;
    // Some names begin with others: "Latitude Deg MM ss" is the start of "Latitude Deg MM ss6",
    // and the shorter one comes first. Code that looks for these names must compare them whole, or
    // the shorter would also match within the longer.
    static const QStringList keys{
        kCGImagePropertyGPSLatitude, QStringLiteral("Latitude Deg MM ss"), QStringLiteral("Latitude6"),
        QStringLiteral("Latitude Deg MM ss6"), kCGImagePropertyGPSLatitudeRef,
        kCGImagePropertyGPSLongitude, QStringLiteral("Longitude Deg MM ss"), QStringLiteral("Longitude6"),
        QStringLiteral("Longitude Deg MM ss6"), kCGImagePropertyGPSLongitudeRef,
        kCGImagePropertyGPSSpeed, kCGImagePropertyGPSSpeedRef, kCGImagePropertyGPSAltitude,
        kCGImagePropertyGPSAltitudeRef, kCGImagePropertyGPSImgDirection, kCGImagePropertyGPSImgDirectionRef,
    };
    return keys;
}

// "Original Year" is the one literal among the constants. It sits beside the original date and has
// no row in aliasesEXIF, so that spelling is the one it is known by.
const QStringList &keyEXIF()
{
    using namespace qz;
    static const QStringList keys{
        kCGImagePropertyExifExposureTime, kCGImagePropertyExifFNumber, kCGImagePropertyExifExposureProgram,
        kCGImagePropertyExifSpectralSensitivity, kCGImagePropertyExifISOSpeedRatings, kCGImagePropertyExifOECF,
        kCGImagePropertyExifVersion, kCGImagePropertyExifDateTimeOriginal, QStringLiteral("Original Year"),
        kCGImagePropertyExifDateTimeDigitized, kCGImagePropertyExifComponentsConfiguration,
        kCGImagePropertyExifCompressedBitsPerPixel, kCGImagePropertyExifShutterSpeedValue,
        kCGImagePropertyExifApertureValue, kCGImagePropertyExifBrightnessValue,
        kCGImagePropertyExifExposureBiasValue, kCGImagePropertyExifMaxApertureValue,
        kCGImagePropertyExifSubjectDistance, kCGImagePropertyExifMeteringMode, kCGImagePropertyExifLightSource,
        kCGImagePropertyExifFlash, kCGImagePropertyExifFocalLength, kCGImagePropertyExifSubjectArea,
        kCGImagePropertyExifMakerNote, kCGImagePropertyExifUserComment, kCGImagePropertyExifSubsecTime,
        kCGImagePropertyExifSubsecTimeOrginal, kCGImagePropertyExifSubsecTimeDigitized,
        kCGImagePropertyExifFlashPixVersion, kCGImagePropertyExifColorSpace,
        kCGImagePropertyExifPixelXDimension, kCGImagePropertyExifPixelYDimension,
        kCGImagePropertyExifRelatedSoundFile, kCGImagePropertyExifFlashEnergy,
        kCGImagePropertyExifSpatialFrequencyResponse, kCGImagePropertyExifFocalPlaneXResolution,
        kCGImagePropertyExifFocalPlaneYResolution, kCGImagePropertyExifFocalPlaneResolutionUnit,
        kCGImagePropertyExifSubjectLocation, kCGImagePropertyExifExposureIndex,
        kCGImagePropertyExifSensingMethod, kCGImagePropertyExifFileSource, kCGImagePropertyExifSceneType,
        kCGImagePropertyExifCFAPattern, kCGImagePropertyExifCustomRendered, kCGImagePropertyExifExposureMode,
        kCGImagePropertyExifWhiteBalance, kCGImagePropertyExifDigitalZoomRatio,
        kCGImagePropertyExifFocalLenIn35mmFilm, kCGImagePropertyExifSceneCaptureType,
        kCGImagePropertyExifGainControl, kCGImagePropertyExifContrast, kCGImagePropertyExifSaturation,
        kCGImagePropertyExifSharpness, kCGImagePropertyExifDeviceSettingDescription,
        kCGImagePropertyExifSubjectDistRange, kCGImagePropertyExifImageUniqueID, kCGImagePropertyExifGamma,
    };
    return keys;
}

// The auxiliary names form a family of their own with their own aliases, separate from keyEXIF, so
// a caller that wants both has to walk both lists.
const QStringList &keyEXIFaux()
{
    using namespace qz;
    static const QStringList keys{
        kCGImagePropertyExifAuxLensInfo, kCGImagePropertyExifAuxLensModel, kCGImagePropertyExifAuxSerialNumber,
        kCGImagePropertyExifAuxLensID, kCGImagePropertyExifAuxLensSerialNumber,
        kCGImagePropertyExifAuxImageNumber, kCGImagePropertyExifAuxFlashCompensation,
        kCGImagePropertyExifAuxOwnerName, kCGImagePropertyExifAuxFirmware,
    };
    return keys;
}

// Unlike the three tables below, this one has its keys in mixed case. Hash lookup is exact, so
// "DateCreated" finds "Date Created" while "datecreated" finds nothing; the name must not be
// lowered first. A slash is an ordinary character in keys and aliases alike: "Creator/Author" is
// stored as one alias, not as two.
const QHash<QString, QString> &aliasesIPTC()
{
    // Of the three names the rights usage terms go by, "UsageTerms" and "Usage Terms" are keys of
    // the family of their own; the table gives it the third.
    static const QHash<QString, QString> aliases = table({
        {QStringLiteral("DateCreated"), "Date Created"},
        {QStringLiteral("TimeCreated"), "Time Created"},
        {qz::kCGImagePropertyIPTCRightsUsageTerms, "Rights Usage Terms"},
        {QStringLiteral("Country/PrimaryLocationName"), "Country"},
        {QStringLiteral("Country/PrimaryLocationCode"), "ISO Country Code"},
        {QStringLiteral("ObjectName"), "Title"},
        {QStringLiteral("OriginalTransmissionReference"), "Job Identifier"},
        {QStringLiteral("CopyrightNotice"), "Copyright Notice"},
        {QStringLiteral("Byline"), "Creator/Author"},
        {QStringLiteral("BylineTitle"), "By-Line Title/Author Position"},
        {QStringLiteral("Writer/Editor"), "Description writer/Editor"},
    });
    return aliases;
}

// Keys are in lower case, so a property name has to be lowered before the lookup: "DateTime" finds
// nothing, "datetime" gives "date time".
const QHash<QString, QString> &aliasesTiff()
{
    // The aliases cannot be derived by splitting the key into words, since "xresolution" becomes
    // "resolution x" and "resolutionunit" gains a plural. A name without a row, such as "make",
    // has no alias, and value() then returns an empty string.
    static const QHash<QString, QString> aliases = table({
        {QStringLiteral("datetime"), "date time"},
        {QStringLiteral("resolutionunit"), "resolution units"},
        {QStringLiteral("xresolution"), "resolution x"},
        {QStringLiteral("yresolution"), "resolution y"},
        {QStringLiteral("documentname"), "document name"},
        {QStringLiteral("imagedescription"), "image description"},
    });
    return aliases;
}

// Looked up by the lowered property name, as in aliasesTiff. Several aliases differ from the key
// by more than spaces: "shutterspeedvalue" becomes "shutter speed", "isospeedratings" loses its
// plural, and "flash" becomes "flash on/off".
const QHash<QString, QString> &aliasesEXIF()
{
    // The sensing method key comes from the shared constant and is lowered as the table is built;
    // left in its own case it could miss a lookup that the literal rows beside it answer. A new
    // row taken from a constant needs the same toLower().
    static const QHash<QString, QString> aliases = table({
        {QStringLiteral("exposuretime"), "exposure time"},
        {QStringLiteral("exposureprogram"), "exposure program"},
        {QStringLiteral("isospeedratings"), "iso speed rating"},
        {QStringLiteral("datetimeoriginal"), "date time original"},
        {QStringLiteral("datetimedigitized"), "date time digitized"},
        {QStringLiteral("shutterspeedvalue"), "shutter speed"},
        {qz::kCGImagePropertyExifSensingMethod.toLower(), "sensing method"},
        {QStringLiteral("aperturevalue"), "aperture"},
        {QStringLiteral("brightnessvalue"), "brightness"},
        {QStringLiteral("flash"), "flash on/off"},
        {QStringLiteral("lightsource"), "light source"},
        {QStringLiteral("exposuremode"), "exposure mode"},
        {QStringLiteral("whitebalance"), "white balance"},
        {QStringLiteral("digitalzoomratio"), "digital zoom ratio"},
        {QStringLiteral("focallength"), "focal length"},
        {QStringLiteral("focallenin35mmfilm"), "focal length in 35mm film"},
        {QStringLiteral("pixelxdimension"), "pixel x dimension"},
        {QStringLiteral("pixelydimension"), "pixel y dimension"},
        {QStringLiteral("usercomment"), "user comment"},
    });
    return aliases;
}

// Lower-case keys again. "serialnumber" and "lensserialnumber" are separate rows, and because
// lookup takes the whole key, the shorter does not answer for the longer. There is no firmware
// row, although keyEXIFaux lists that property, so callers must cope with a key that has no alias.
const QHash<QString, QString> &aliasesEXIFaux()
{
    static const QHash<QString, QString> aliases = table({
        {QStringLiteral("lensinfo"), "lens info"},
        {QStringLiteral("lensmodel"), "lens model"},
        {QStringLiteral("serialnumber"), "serial number"},
        {QStringLiteral("lensid"), "lens id"},
        {QStringLiteral("lensserialnumber"), "lens serial number"},
        {QStringLiteral("imagenumber"), "image number"},
        {QStringLiteral("flashcompensation"), "flash compensation"},
        {QStringLiteral("ownername"), "owner name"},
    });
    return aliases;
}

} // namespace DrawWatermarkMetaData

} // namespace qz
