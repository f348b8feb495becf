// JPEG through libjpeg-turbo: decoding straight into QImage rows (RGB32, grey, CMYK through lcms2),
// scaled decoding for thumbnails, and encoding with quality, progression, density and profile.
//
// libjpeg reports fatal errors through a callback that must not return. The callback here jumps
// back with longjmp into the one member function that called setjmp; every C++ object of the job
// lives in the job object, outside that function's frame, and no C++ frame lies between that
// function and the library, so the jump never skips a destructor.

#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/FramePool.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/JpegSegments_p.h"

#include <QColorSpace>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace qz::imageio {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char firstWarning[JMSG_LENGTH_MAX];
    bool truncated;
    bool givenUp;   // the thread's job was cancelled (DecodeCancel)
};

extern "C" void qzJpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void qzJpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
    if (cinfo->err->num_warnings == 0)
        (*cinfo->err->format_message)(cinfo, err->firstWarning);
    cinfo->err->num_warnings++;
}

void setUpErrors(ErrorManager &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = qzJpegErrorExit;
    err.pub.emit_message = qzJpegEmitMessage;
    err.message[0] = 0;
    err.firstWarning[0] = 0;
    err.truncated = false;
    err.givenUp = false;
}

// libjpeg calls its progress monitor every few rows, and for every row of coefficients while the
// scans of a progressive file are read: a job the thread no longer wants ends there, through the
// same jump as an error.
extern "C" void qzJpegProgress(j_common_ptr cinfo)
{
    if (!DecodeCancel::requested())
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->givenUp = true;
    std::longjmp(err->jump, 1);
}

void giveUpWhenCancelled(j_common_ptr cinfo, jpeg_progress_mgr &progress)
{
    progress = {};
    progress.progress_monitor = qzJpegProgress;
    cinfo->progress = &progress;
}

// The DCT scale, in eighths, of a decode whose longer side must stay at least minLongSide.
unsigned scaleEighths(unsigned longSide, int minLongSide)
{
    for (unsigned n = 1; n < 8; ++n) {
        if ((longSide * n + 7) / 8 >= unsigned(minLongSide))
            return n;
    }
    return 8;
}

constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// What a decode holds besides its frame, from the header: a progressive file keeps the
// coefficients of its whole image (two bytes each, every component's blocks padded to its
// sampling factors, as libjpeg allocates them) until the last scan, at any output scale; every
// decode keeps a few row groups of samples per component.
struct JpegLayout {
    bool progressive = false;
    bool grey = false;
    bool cmyk = false;
    qint64 coefficientBytes = 0;   // the whole image's, whether or not the decode keeps them
    qint64 rowBytes = 0;           // libjpeg's row buffers at full scale

    static JpegLayout of(const jpeg_decompress_struct &cinfo)
    {
        JpegLayout layout;
        layout.progressive = cinfo.progressive_mode;
        layout.grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
        layout.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        const auto roundUp = [](qint64 value, qint64 step) { return step > 0 ? (value + step - 1) / step * step : value; };
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info &comp = cinfo.comp_info[c];
            const qint64 blocksWide = roundUp(comp.width_in_blocks, comp.h_samp_factor);
            const qint64 blocksHigh = roundUp(comp.height_in_blocks, comp.v_samp_factor);
            layout.coefficientBytes += blocksWide * blocksHigh * DCTSIZE2 * qint64(sizeof(JCOEF));
            // The main buffer's row groups (with context rows) and the upsampler's, one byte a
            // sample, generously counted.
            layout.rowBytes += blocksWide * DCTSIZE * qint64(cinfo.max_v_samp_factor) * DCTSIZE * 4;
        }
        return layout;
    }

    // The frame a decode at that output size returns.
    qint64 frame(qint64 width, qint64 height) const
    {
        return frameBytes(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    }
    // What libjpeg holds besides it: the coefficients of a progressive file, the row buffers and
    // the row a CMYK picture is converted from.
    qint64 library(qint64 width) const
    {
        return (progressive ? coefficientBytes : 0) + rowBytes + (cmyk ? width * 4 : 0);
    }
    qint64 cost(qint64 width, qint64 height) const { return frame(width, height) + library(width); }
};

class DecodeJob
{
public:
    DecodeJob(const QByteArray &data)
        : data(data)
        , profileSegmentsKept(jpegProfileSegments(data).withinLimits())
    {
        setUpErrors(err);
        cinfo.err = &err.pub;
    }

    // Reads the header, and the pixels unless headerOnly. Answers false with `error` set.
    bool run(bool headerOnly, int minLongSide)
    {
        if (setjmp(err.jump)) {
            const int code = cinfo.err->msg_code;
            const unsigned width = cinfo.image_width;
            const unsigned height = cinfo.image_height;
            const bool progressive = cinfo.progressive_mode;
            jpeg_destroy_decompress(&cinfo);
            if (err.givenUp) {
                error = DecodeCancel::givenUpText();
            } else if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY) {
                // Past the memory limit below: libjpeg asked for more than it may have.
                error = QStringLiteral("the image is too large to decode (%1 x %2%3): it needs more than %4 MB of memory")
                            .arg(width)
                            .arg(height)
                            .arg(progressive ? QStringLiteral(", progressive") : QString())
                            .arg(kMaxDecodedBytes >> 20);
            } else {
                error = QStringLiteral("the JPEG data are damaged (%1)").arg(QString::fromLocal8Bit(err.message));
            }
            image = QImage();
            return false;
        }
        jpeg_create_decompress(&cinfo);
        giveUpWhenCancelled(reinterpret_cast<j_common_ptr>(&cinfo), progress);
        // libjpeg's own memory (a progressive or buffered decode holds the coefficients of the
        // whole image, about twice its pixel count in bytes whatever the output scale) stays
        // within the limit of one decode, and once the output size is known within what the frame
        // leaves of it (admitDecode); past it the decode ends with JERR_NO_BACKING_STORE before
        // the coefficients are allocated.
        cinfo.mem->max_memory_to_use = long(kMaxDecodedBytes);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        // The profile's parts are in APP2 segments, which libjpeg keeps whole once told to: only
        // as many as a profile within its bound takes (MetadataLimits_p.h).
        if (profileSegmentsKept)
            jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xffff);
        jpeg_read_header(&cinfo, TRUE);

        info.width = int(cinfo.image_width);
        info.height = int(cinfo.image_height);
        info.depth = 8;
        info.hasAlpha = false;
        switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            info.colorModel = qz::kCGImagePropertyColorModelGray;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            info.colorModel = qz::kCGImagePropertyColorModelCMYK;
            break;
        default:
            info.colorModel = qz::kCGImagePropertyColorModelRGB;
            break;
        }
        JOCTET *icc = nullptr;
        unsigned int iccLength = 0;
        if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength) && icc) {
            info.iccProfile = QByteArray(reinterpret_cast<const char *>(icc), int(iccLength));
            std::free(icc);
        }
        // No C++ object with a destructor may live in this frame (see the top of the file): the
        // record is filled in place.
        QVariantMap &jfif = info.formatProperties;
        jfif.clear();
        if (cinfo.saw_JFIF_marker) {
            jfif.insert(QStringLiteral("Version"), QVariantList{int(cinfo.JFIF_major_version),
                                                                int(cinfo.JFIF_minor_version)});
            jfif.insert(QStringLiteral("XDensity"), int(cinfo.X_density));
            jfif.insert(QStringLiteral("YDensity"), int(cinfo.Y_density));
            jfif.insert(QStringLiteral("DensityUnit"), int(cinfo.density_unit));
            if (cinfo.density_unit == 1 || cinfo.density_unit == 2) {
                const double factor = cinfo.density_unit == 2 ? 2.54 : 1.0;
                info.dpiX = cinfo.X_density * factor;
                info.dpiY = cinfo.Y_density * factor;
            }
        }
        jfif.insert(QStringLiteral("IsProgressive"), bool(cinfo.progressive_mode));
        info.formatRecord = QStringLiteral("{JFIF}");

        if (headerOnly) {
            layout = JpegLayout::of(cinfo);
            jpeg_destroy_decompress(&cinfo);
            return true;
        }

        const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
        cinfo.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : kRgb32Space);
        if (minLongSide > 0) {
            const unsigned num = scaleEighths(std::max(cinfo.image_width, cinfo.image_height), minLongSide);
            cinfo.scale_num = num;
            cinfo.scale_denom = 8;
            if (num < 8) {
                // A thumbnail is scaled again afterwards; the fast paths do not show.
                cinfo.dct_method = JDCT_IFAST;
                cinfo.do_fancy_upsampling = FALSE;
            }
        }
        jpeg_calc_output_dimensions(&cinfo);
        const int width = int(cinfo.output_width);
        const int height = int(cinfo.output_height);
        if (!admitDecode()) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        image = FramePool::currentNewImage(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (image.isNull()) {
            jpeg_destroy_decompress(&cinfo);
            error = QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height);
            return false;
        }
        if (cmyk) {
            converter = std::make_unique<PixelConverter>(
                cinfo.saw_Adobe_marker ? PixelConverter::Input::Cmyk8Inverted : PixelConverter::Input::Cmyk8,
                info.iccProfile);
            cmykRow.resize(size_t(width) * 4);
        }
        // A thumbnail of an eighth of the size needs only the DC coefficients: in a progressive
        // file they come in the first scans, and the rest of the file is not read at all.
        const bool dcOnly = minLongSide > 0 && cinfo.progressive_mode && cinfo.scale_num == 1;
        if (dcOnly) {
            cinfo.buffered_image = TRUE;
            cinfo.do_block_smoothing = FALSE;   // guesses AC coefficients a 1/8 image never uses
        }
        jpeg_start_decompress(&cinfo);
        if (dcOnly) {
            for (;;) {
                bool haveDc = true;
                for (int c = 0; c < cinfo.num_components; ++c)
                    haveDc = haveDc && cinfo.coef_bits[c][0] >= 0;
                if (haveDc)
                    break;
                const int rc = jpeg_consume_input(&cinfo);
                if (rc == JPEG_REACHED_EOI || rc == JPEG_SUSPENDED)
                    break;
            }
            jpeg_start_output(&cinfo, cinfo.input_scan_number);
        }
        JSAMPROW rows[16];
        while (cinfo.output_scanline < cinfo.output_height) {
            const unsigned first = cinfo.output_scanline;
            if (cmyk) {
                rows[0] = cmykRow.data();
                if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
                    break;
                converter->convertRow(cmykRow.data(), reinterpret_cast<quint32 *>(image.scanLine(int(first))), width);
                continue;
            }
            const unsigned count = std::min(16u, cinfo.output_height - first);
            for (unsigned i = 0; i < count; ++i)
                rows[i] = image.scanLine(int(first + i));
            if (jpeg_read_scanlines(&cinfo, rows, count) == 0)
                break;
        }
        if (dcOnly) {
            jpeg_finish_output(&cinfo);
            jpeg_abort_decompress(&cinfo);
        } else {
            jpeg_finish_decompress(&cinfo);
        }
        jpeg_destroy_decompress(&cinfo);
        if (err.truncated) {
            error = QStringLiteral("the JPEG data end before the image does");
            image = QImage();
            return false;
        }
        if (err.pub.num_warnings > 0) {
            // Corrupt data libjpeg decoded anyway: the picture is there, with damage.
            warning = QStringLiteral("the JPEG data are damaged (%1)").arg(QString::fromLocal8Bit(err.firstWarning));
            if (err.pub.num_warnings > 1)
                warning += QStringLiteral(", %1 warnings").arg(err.pub.num_warnings);
        }
        if (!cmyk)
            applyEmbeddedProfile(image, info.iccProfile);
        else
            image.setColorSpace(QColorSpace::SRgb);
        return true;
    }

    // Whether what the decode at the output size holds stays within the limit of one decode;
    // libjpeg's own memory is then kept to what the frame leaves of it, so a file that asks more
    // of it than its header says still ends with JERR_NO_BACKING_STORE before it is allocated.
    bool admitDecode()
    {
        const JpegLayout now = JpegLayout::of(cinfo);
        const qint64 frame = now.frame(cinfo.output_width, cinfo.output_height);
        if (!decodeCostAllowed(cinfo.image_width, cinfo.image_height, frame + now.library(cinfo.output_width),
                               now.progressive ? QStringLiteral(", progressive") : QString(), error))
            return false;
        cinfo.mem->max_memory_to_use = long(kMaxDecodedBytes - frame);
        return true;
    }

    const QByteArray &data;
    const bool profileSegmentsKept;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    JpegLayout layout;   // set by a header-only run
    jpeg_progress_mgr progress{};
    ImageInfo info;
    QImage image;
    QString error;
    QString warning;
    std::unique_ptr<PixelConverter> converter;
    std::vector<uchar> cmykRow;
};

class EncodeJob
{
public:
    EncodeJob(const QImage &image, const EncodeOptions &options)
        : image(image)
        , options(options)
    {
        setUpErrors(err);
        cinfo.err = &err.pub;
    }

    ~EncodeJob() { std::free(buffer); }

    bool run()
    {
        if (setjmp(err.jump)) {
            // The memory destination has moved its bytes into a larger buffer (and freed the one
            // `buffer` names) each time it grew, and says where they are only at its end: asked
            // here, so that the buffer freed afterwards is the current one.
            if (cinfo.dest)
                (*cinfo.dest->term_destination)(&cinfo);
            jpeg_destroy_compress(&cinfo);
            error = err.givenUp ? QStringLiteral("the encoding was given up")
                                : QStringLiteral("the JPEG encoder failed (%1)").arg(QString::fromLocal8Bit(err.message));
            return false;
        }
        jpeg_create_compress(&cinfo);
        giveUpWhenCancelled(reinterpret_cast<j_common_ptr>(&cinfo), progress);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        const bool grey = image.format() == QImage::Format_Grayscale8;
        const bool rgb888 = image.format() == QImage::Format_RGB888;
        cinfo.image_width = JDIMENSION(image.width());
        cinfo.image_height = JDIMENSION(image.height());
        cinfo.input_components = grey ? 1 : (rgb888 ? 3 : 4);
        cinfo.in_color_space = grey ? JCS_GRAYSCALE : (rgb888 ? JCS_RGB : kRgb32Space);
        jpeg_set_defaults(&cinfo);
        const int quality = options.quality < 0 ? 75 : std::clamp(int(std::lround(options.quality * 100)), 1, 100);
        jpeg_set_quality(&cinfo, quality, TRUE);
        if (options.fullChroma && !grey) {
            for (int c = 0; c < cinfo.num_components; ++c) {
                cinfo.comp_info[c].h_samp_factor = 1;
                cinfo.comp_info[c].v_samp_factor = 1;
            }
        }
        if (options.progressive)
            jpeg_simple_progression(&cinfo);
        if (options.dpiX > 0 && options.dpiY > 0) {
            cinfo.density_unit = 1;
            cinfo.X_density = UINT16(std::clamp(std::lround(options.dpiX), 1L, 65535L));
            cinfo.Y_density = UINT16(std::clamp(std::lround(options.dpiY), 1L, 65535L));
        }
        jpeg_start_compress(&cinfo, TRUE);
        if (!profile.isEmpty())
            jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET *>(profile.constData()),
                                   unsigned(profile.size()));
        JSAMPROW rows[16];
        while (cinfo.next_scanline < cinfo.image_height) {
            const unsigned first = cinfo.next_scanline;
            const unsigned count = std::min(16u, cinfo.image_height - first);
            for (unsigned i = 0; i < count; ++i)
                rows[i] = const_cast<JSAMPROW>(image.constScanLine(int(first + i)));
            jpeg_write_scanlines(&cinfo, rows, count);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return true;
    }

    const QImage &image;
    const EncodeOptions &options;
    QByteArray profile;
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    QString error;
};

class JpegDecoder : public ImageDecoder
{
public:
    explicit JpegDecoder(const QByteArray &data)
        : data(data)
    {
    }

    bool readInfo(ImageInfo &info, QString &error) override
    {
        DecodeJob job(data);
        if (!job.run(true, 0)) {
            error = job.error;
            return false;
        }
        info = job.info;
        layout = job.layout;
        return true;
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        if (index != 0) {
            error = QStringLiteral("a JPEG file holds one image");
            return QImage();
        }
        DecodeJob job(data);
        lastWarning.clear();
        if (!job.run(false, minLongSide)) {
            error = job.error;
            return QImage();
        }
        lastWarning = job.warning;
        return job.image;
    }

    QSize decodedSize(int index, int minLongSide, const ImageInfo &info) const override
    {
        if (index != 0 || minLongSide <= 0)
            return QSize(info.width, info.height);
        // As libjpeg sizes a scaled output: each side times the scale, rounded up.
        const qint64 num = scaleEighths(unsigned(std::max(info.width, info.height)), minLongSide);
        return QSize(int((info.width * num + 7) / 8), int((info.height * num + 7) / 8));
    }

    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        const QSize size = decodedSize(index, minLongSide, info);
        return layout.cost(size.width(), size.height());
    }

    QString warning() const override { return lastWarning; }

private:
    QByteArray data;
    JpegLayout layout;
    QString lastWarning;
};

} // namespace

std::unique_ptr<ImageDecoder> createJpegDecoder(const QByteArray &data)
{
    return std::make_unique<JpegDecoder>(data);
}

QImage decodeJpegData(const QByteArray &data, int minLongSide, QString &error)
{
    DecodeJob job(data);
    if (!job.run(false, minLongSide)) {
        error = job.error;
        return QImage();
    }
    return job.image;
}

bool encodeJpeg(const QImage &source, const EncodeOptions &options, QByteArray &out, QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    QImage image = source;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:   // JPEG has no alpha: the colour over black
    case QImage::Format_RGB888:
        break;
    case QImage::Format_Grayscale16:
        image = image.convertToFormat(QImage::Format_Grayscale8);
        break;
    default:
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
        break;
    }
    if (image.isNull()) {
        error = QStringLiteral("not enough memory to convert the image");
        return false;
    }
    EncodeJob job(image, options);
    if (options.writeProfile && image.colorSpace().isValid() && image.format() != QImage::Format_Grayscale8)
        job.profile = image.colorSpace().iccProfile();
    if (!job.run()) {
        error = job.error;
        return false;
    }
    out = QByteArray(reinterpret_cast<const char *>(job.buffer), qsizetype(job.size));
    return true;
}

} // namespace qz::imageio
