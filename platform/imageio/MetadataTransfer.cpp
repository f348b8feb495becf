/*
 * Carries the EXIF, IPTC and XMP metadata and the ICC profile of one encoded image over to
 * another. The source is read into a MetadataSet, which is put on an Exiv2 image opened over the
 * target's bytes; the rewritten file is then read back from that image's memory. The caller's
 * target is assigned only after a complete read, so a failure leaves it as it was.
 */
#include "platform/imageio/MetadataTransfer.h"

#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/ImageIOSupport_p.h"

namespace qz {

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool copyImageMetadata(const QByteArray &source, QByteArray &target, QString *error)
{
    imageio::initLibraries();
    imageio::MetadataSet set;
    QByteArray profile;
    QString reason;
    if (!imageio::readMetadata(source, set, &profile, reason)) {
        setError(error, reason);
        return false;
    }
    try {
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(target.constData()),
                                                     long(target.size()));
        if (!image.get()) {
            setError(error, QStringLiteral("no metadata writer for this format"));
            return false;
        }
        image->readMetadata();
        // Each setter replaces the target's whole set; nothing is merged with what the target held
        // before.
        image->setExifData(set.exif);
        image->setIptcData(set.iptc);
        image->setXmpData(set.xmp);
        // Without a known byte order in the source, the image's own setting stays.
        if (set.byteOrder != Exiv2::invalidByteOrder)
            image->setByteOrder(set.byteOrder);
        if (!profile.isEmpty()) {
            Exiv2::DataBuf icc(reinterpret_cast<const Exiv2::byte *>(profile.constData()), long(profile.size()));
            image->setIccProfile(icc, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0) {
            setError(error, QStringLiteral("the metadata could not be written"));
            return false;
        }
        io.seek(0, Exiv2::BasicIo::beg);
        const long size = io.size();
        QByteArray written(qsizetype(size), Qt::Uninitialized);
        const long read = io.read(reinterpret_cast<Exiv2::byte *>(written.data()), size);
        io.close();
        // A short read would leave uninitialized bytes at the end of `written`, so only the full
        // length counts as success.
        if (read != size || size <= 0) {
            setError(error, QStringLiteral("the metadata could not be written"));
            return false;
        }
        target = written;
        return true;
    } catch (const std::exception &e) {
        setError(error, QStringLiteral("the metadata could not be written: %1").arg(imageio::exiv2Message(e)));
    } catch (...) {
        setError(error, QStringLiteral("the metadata could not be written"));
    }
    return false;
}

} // namespace qz
