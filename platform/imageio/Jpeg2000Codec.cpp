// JPEG 2000 (JP2 files and bare codestreams) through OpenJPEG. OpenJPEG reports errors through
// callbacks and return values; it never jumps out of our code.

#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"

#include <QColorSpace>
#include <QList>
#include <QtEndian>

#include <openjpeg.h>

#include <cstdlib>
#include <cstring>

namespace qz::imageio {
namespace {

// Turns JPEG 2000 data into a QImage and a QImage into a JP2 file, with OpenJPEG reading and
// writing through this cursor over a byte array. A decode runs from open(), which parses the
// header and fills the layout, through the choice of reduction and the cost check to opj_decode,
// and toQImage() then builds the frame from the samples. The layout outlives the codec and answers
// decodeCost(), so open() must have succeeded once before costs mean anything. Encoding spreads
// the pixels over 8-bit planes, compresses them into the output array and last of all swaps in the
// colour profile.
struct MemoryStream {
    const QByteArray *input = nullptr;
    QByteArray *output = nullptr;
    qint64 position = 0;
};

OPJ_SIZE_T readStream(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    // OpenJPEG reads each tile's data before it decodes the tile: a cancelled decode ends there.
    if (DecodeCancel::requested())
        return OPJ_SIZE_T(-1);
    auto *s = static_cast<MemoryStream *>(user);
    const qint64 left = qint64(s->input->size()) - s->position;
    // OpenJPEG takes -1, not 0, as the end of the stream. A skip or seek may land exactly on the
    // end, and the read after it finishes here.
    if (left <= 0)
        return OPJ_SIZE_T(-1);
    // A short read is allowed: with 100 bytes left and 65536 asked for, 100 are copied and
    // returned, and the next call reports the end.
    const OPJ_SIZE_T n = OPJ_SIZE_T(std::min<qint64>(left, qint64(bytes)));
    std::memcpy(buffer, s->input->constData() + s->position, n);
    s->position += qint64(n);
    return n;
}

// Overwrites in place and grows the array only when the write ends past it. OpenJPEG goes back to
// fill in lengths it did not know earlier: 4 bytes written at position 10 of a 100-byte array
// leave its size at 100.
OPJ_SIZE_T writeStream(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    const qint64 end = s->position + qint64(bytes);
    if (end > s->output->size())
        s->output->resize(qsizetype(end));
    std::memcpy(s->output->data() + s->position, buffer, bytes);
    s->position = end;
    return bytes;
}

// Input is set for reading and output for writing, so a non-null input tells the direction.
qint64 streamSize(const MemoryStream *s)
{
    return s->input ? qint64(s->input->size()) : qint64(s->output->size());
}

// Moves relative to the current position, backwards for a negative count. A reader cannot leave
// its data, while a writer may go past the end because writeStream() grows the array later. A
// refused skip returns -1 and leaves the position as it was.
OPJ_OFF_T skipStream(OPJ_OFF_T bytes, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    const qint64 target = s->position + bytes;
    if (target < 0 || (s->input && target > streamSize(s)))
        return -1;
    s->position = target;
    return bytes;
}

// The absolute counterpart of skipStream(), with the same limits: a reader may go to the end but
// not beyond, a writer anywhere from 0 up.
OPJ_BOOL seekStream(OPJ_OFF_T position, void *user)
{
    auto *s = static_cast<MemoryStream *>(user);
    if (position < 0 || (s->input && position > streamSize(s)))
        return OPJ_FALSE;
    s->position = position;
    return OPJ_TRUE;
}

// Keeps the first message that is not blank and drops those that follow, so the text names the
// start of a failure. Whoever reuses the string must clear it first, as decode() does.
void collectError(const char *message, void *user)
{
    auto *text = static_cast<QString *>(user);
    if (text->isEmpty())
        *text = QString::fromUtf8(message).trimmed();
}

// Given for warnings and notes, so that only errors reach the text shown to the user.
void ignoreMessage(const char *, void *) {}

// OpenJPEG's JP2 writer cannot store an ICC profile (it stops on an assertion), so the colour box
// it writes is replaced afterwards by one that holds the profile.
bool putProfileIntoJp2(QByteArray &file, const QByteArray &icc)
{
    // Reads one box header: a big-endian 32-bit length that counts its own 8 bytes, then a
    // four-letter type. Lengths under 8 are refused, among them the special values 0 (up to the
    // end of the file) and 1 (a 64-bit length follows). Each accepted box therefore moves the
    // caller at least 8 bytes on, which is what ends the loops below.
    const auto boxAt = [&](qsizetype pos, qsizetype end, QByteArray &type, qsizetype &length) {
        if (pos + 8 > end)
            return false;
        length = qsizetype(qFromBigEndian<quint32>(file.constData() + pos));
        type = file.mid(pos + 4, 4);
        return length >= 8 && pos + length <= end;
    };
    qsizetype pos = 0;
    QByteArray type;
    qsizetype length = 0;
    // Steps over whole top-level boxes until the header box is found.
    while (boxAt(pos, file.size(), type, length) && type != "jp2h")
        pos += length;
    if (type != "jp2h")
        return false;
    const qsizetype headerAt = pos;
    const qsizetype headerLength = length;
    QByteArray header;
    // The header box is a container: its child boxes start right after its own 8 bytes.
    qsizetype inner = headerAt + 8;
    bool replaced = false;
    // Rebuilds the children in their order. The first colour box gives way to the one with the
    // profile; other boxes, further colour boxes included, are copied unchanged.
    while (boxAt(inner, headerAt + headerLength, type, length)) {
        if (type == "colr" && !replaced) {
            QByteArray colr(4, '\0');
            // The length covers the 8-byte box header, three one-byte fields and the profile: a
            // profile of 3000 bytes makes a box of 3011.
            qToBigEndian(quint32(8 + 3 + icc.size()), colr.data());
            colr.append("colr");
            colr.append(char(2));   // method: restricted ICC profile
            // These two zero bytes are the precedence and approximation fields, which must be
            // present before the profile starts.
            colr.append(char(0));
            colr.append(char(0));
            colr.append(icc);
            header.append(colr);
            replaced = true;
        } else {
            header.append(file.mid(inner, length));
        }
        inner += length;
    }
    // The file is assigned only at the very end, so a false return leaves the caller's bytes
    // untouched.
    if (!replaced)
        return false;
    QByteArray box(4, '\0');
    // The container's length has to be written anew because the profile changed the size of its
    // contents.
    qToBigEndian(quint32(8 + header.size()), box.data());
    box.append("jp2h");
    box.append(header);
    // The boxes behind the header shift but keep their bytes, since a box length counts from the
    // box's own start.
    file = file.left(headerAt) + box + file.mid(headerAt + headerLength);
    return true;
}

// These deleters free the OpenJPEG objects on every return path. unique_ptr does not call them for
// a null pointer.
struct CodecFree {
    void operator()(opj_codec_t *c) const { opj_destroy_codec(c); }
};
struct StreamFree {
    void operator()(opj_stream_t *s) const { opj_stream_destroy(s); }
};
struct ImageFree {
    void operator()(opj_image_t *i) const { opj_image_destroy(i); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecFree>;
using Stream = std::unique_ptr<opj_stream_t, StreamFree>;
using Image = std::unique_ptr<opj_image_t, ImageFree>;

bool isJp2File(const QByteArray &data)
{
    // The length is passed explicitly because the signature begins with zero bytes, where a C
    // string would end.
    static const char signature[] = "\x00\x00\x00\x0cjP  \r\n\x87\n";
    return startsWith(data, signature, 12);
}

// What a decode holds, from the header: OpenJPEG keeps every component's samples as 32-bit
// integers at the resolution decoded (and, when the picture has more than one tile, a tile's
// samples besides while it decodes it) with a row of code-blocks of each component to decode
// them through, then the frame is made from them. It reads the coded bytes into buffers of its
// own, a tile's and its code-blocks': up to twice the codestream.
struct Jpeg2000Layout {
    struct Component {
        qint64 width = 0;    // at full resolution
        qint64 height = 0;
    };
    qint64 width = 0;
    qint64 height = 0;
    QList<Component> components;
    // Stays 1 when the codestream information cannot be had, and then reduction() drops nothing.
    int levels = 1;           // resolution levels of the first tile component
    qint64 tileWidth = 0;     // 0 with a single tile
    qint64 tileHeight = 0;
    QImage::Format frameFormat = QImage::Format_RGB32;
    qint64 codedBytes = 0;    // the codestream's

    // Added to each component's reduced height in cost(), to account for the row of code-blocks.
    static constexpr qint64 kCodeBlockSide = 64;

    // Divides by a power of two, rounding up as JPEG 2000 does for its levels: a side of 1001 at
    // reduction 2 becomes (1001 + 3) >> 2 = 251.
    static qint64 reduced(qint64 side, int reduce) { return (side + (qint64(1) << reduce) - 1) >> reduce; }

    // The resolution levels a decode drops so that the longer side stays at least minLongSide.
    int reduction(int minLongSide) const
    {
        int reduce = 0;
        if (minLongSide <= 0)
            return 0;
        const qint64 longSide = std::max(width, height);
        // At least one level must remain, so the result is at most levels - 1. With a longer side
        // of 4000, minLongSide 1000 and 6 levels, 2000 and 1000 pass and 500 does not, which gives
        // 2. The test rounds down while reduced() rounds up, so the decoded side is not smaller
        // than the one tested.
        while (reduce + 1 < levels && (longSide >> (reduce + 1)) >= minLongSide)
            ++reduce;
        return reduce;
    }

    // The bytes held at once at this reduction. Samples are counted first and multiplied by 4 at
    // the end; one component of 1000 x 1000 in a single tile counts 1000 x 1064 samples, or
    // 4,256,000 bytes, before the frame and the coded data are added.
    qint64 cost(int reduce) const
    {
        qint64 samples = 0;
        qint64 tileSamples = 0;
        for (const Component &c : components) {
            samples += reduced(c.width, reduce) * (reduced(c.height, reduce) + kCodeBlockSide);
            // A tile can be larger than a component, for instance a sub-sampled one, so each side
            // is capped at the component's.
            if (tileWidth > 0)
                tileSamples += reduced(std::min(tileWidth, c.width), reduce) * reduced(std::min(tileHeight, c.height), reduce);
        }
        // The frame takes the first component's size, as toQImage() does.
        const qint64 frame = components.isEmpty()
            ? 0
            : frameBytes(reduced(components.first().width, reduce), reduced(components.first().height, reduce), frameFormat);
        return 4 * (samples + tileSamples) + frame + 2 * codedBytes;
    }
};

// The frame a decoded image becomes (see toQImage).
QImage::Format jpeg2000FrameFormat(const opj_image_t *img)
{
    const int n = int(img->numcomps);
    // Three or more components count as colour unless the file says grey; any component beyond the
    // colour ones makes an alpha channel. toQImage() works out the same flags and picks its way of
    // writing pixels by them, so both places must change together.
    const bool colour = n >= 3 && img->color_space != OPJ_CLRSPC_GRAY;
    const bool alpha = n > (colour ? 3 : 1);
    const bool deep = n > 0 && img->comps[0].prec > 8;
    // The first component's precision alone decides the depth. Grey deeper than 8 bits also gets a
    // four-channel 64-bit format, with equal red, green and blue.
    return deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                : (alpha ? QImage::Format_ARGB32 : (colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8));
}

// Holds the encoded data and, between open() and the end of a decode, the OpenJPEG objects that
// have read its header. A non-null image is the sign that the header is open.
class Jpeg2000Decoder : public ImageDecoder
{
public:
    explicit Jpeg2000Decoder(const QByteArray &data)
        : data(data)
    {
    }

    // Leaves the header open, so calling it again does not parse again. After a decode, which
    // drops the objects, it reads the header anew.
    bool readInfo(ImageInfo &info, QString &error) override
    {
        if (!open(error))
            return false;
        const opj_image_t *img = image.get();
        // open() has made sure that the far edge lies beyond the near one, so these unsigned
        // differences do not wrap.
        info.width = int(img->x1 - img->x0);
        info.height = int(img->y1 - img->y0);
        info.depth = img->numcomps > 0 && img->comps[0].prec > 8 ? 16 : 8;
        info.hasAlpha = img->numcomps == 2 || img->numcomps >= 4;
        info.colorModel = img->numcomps < 3 ? qz::kCGImagePropertyColorModelGray : qz::kCGImagePropertyColorModelRGB;
        // The profile is copied because the buffer belongs to the OpenJPEG image, which a later
        // decode frees.
        if (img->icc_profile_buf && img->icc_profile_len > 0)
            info.iccProfile = QByteArray(reinterpret_cast<const char *>(img->icc_profile_buf), int(img->icc_profile_len));
        return true;
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        if (index != 0) {
            error = QStringLiteral("a JPEG 2000 file holds one image");
            return QImage();
        }
        // A codec decodes its stream once: every decode starts from the header again.
        image.reset();
        codec.reset();
        stream.reset();
        // collectError() keeps the first message, so an old one would otherwise hide the cause of
        // a new failure.
        messages.clear();
        if (!open(error)) {
            // A cancelled read looks like broken data to OpenJPEG, so cancellation is asked about
            // before damage is reported.
            if (DecodeCancel::requested())
                error = DecodeCancel::givenUpText();
            return QImage();
        }
        opj_image_t *img = image.get();
        const qint64 width = qint64(img->x1) - img->x0;
        const qint64 height = qint64(img->y1) - img->y0;
        if (img->numcomps < 1 || img->numcomps > 16) {
            error = QStringLiteral("the JPEG 2000 components are not supported");
            return QImage();
        }
        for (OPJ_UINT32 c = 0; c < img->numcomps; ++c) {
            // toQImage() shifts by the precision and divides by its largest value, which relies on
            // the range 1 to 16. Zero sub-sampling steps, which readLayout() only works around,
            // are refused here.
            if (img->comps[c].prec < 1 || img->comps[c].prec > 16 || img->comps[c].dx == 0 || img->comps[c].dy == 0) {
                error = QStringLiteral("the JPEG 2000 components are not supported");
                return QImage();
            }
        }
        // The check needs the layout from open() and must come before opj_decode, which allocates
        // the samples. The factor is set between the two because OpenJPEG accepts it only once the
        // header has been read.
        const int reduce = layout.reduction(minLongSide);
        if (!decodeCostAllowed(width, height, layout.cost(reduce),
                               QStringLiteral(", %1 components").arg(img->numcomps), error))
            return QImage();
        if (reduce > 0)
            opj_set_decoded_resolution_factor(codec.get(), OPJ_UINT32(reduce));
        // OpenJPEG reads a tile's data before it decodes it, and decodes it in one call: a picture
        // given up during that call is given up after it.
        QImage out;
        // opj_end_decompress runs only after a successful opj_decode, and a failure of either
        // gives no image.
        if (!opj_decode(codec.get(), stream.get(), img) || !opj_end_decompress(codec.get(), stream.get()))
            error = DecodeCancel::requested() ? DecodeCancel::givenUpText()
                                              : QStringLiteral("the JPEG 2000 data are damaged (%1)").arg(messages);
        else if (DecodeCancel::requested())
            error = DecodeCancel::givenUpText();
        else
            out = toQImage(img, error);
        // The decoded samples go now, not with the source.
        image.reset();
        codec.reset();
        stream.reset();
        return out;
    }

    // Answers from the layout alone, which stays after decode() has dropped the codec. Before any
    // successful open() the layout is empty and the cost comes out as 0.
    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        Q_UNUSED(info)
        return layout.cost(layout.reduction(minLongSide));
    }

private:
    // Builds everything in locals and moves it into the members only on success. After a failure
    // image is still null, so the next call starts afresh.
    bool open(QString &error)
    {
        if (image)
            return true;
        // The cursor is a member because the stream keeps a pointer to it after this function
        // returns. It has to start at 0 again for each opening.
        input = MemoryStream{&data, nullptr, 0};
        Stream s(opj_stream_create(1 << 16, OPJ_TRUE));
        // The null free function leaves the cursor to the decoder when the stream is destroyed.
        opj_stream_set_user_data(s.get(), &input, nullptr);
        // OpenJPEG works out how many bytes are left from this length.
        opj_stream_set_user_data_length(s.get(), OPJ_UINT64(data.size()));
        opj_stream_set_read_function(s.get(), readStream);
        opj_stream_set_skip_function(s.get(), skipStream);
        opj_stream_set_seek_function(s.get(), seekStream);
        Codec c(opj_create_decompress(isJp2File(data) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
        opj_set_error_handler(c.get(), collectError, &messages);
        opj_set_warning_handler(c.get(), ignoreMessage, nullptr);
        opj_set_info_handler(c.get(), ignoreMessage, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_image_t *raw = nullptr;
        if (!opj_setup_decoder(c.get(), &parameters) || !opj_read_header(s.get(), c.get(), &raw)) {
            // No smart pointer owns the image yet, so what a failed header read left behind is
            // freed by hand.
            if (raw)
                opj_image_destroy(raw);
            error = QStringLiteral("the JPEG 2000 header cannot be read (%1)").arg(messages);
            return false;
        }
        Image img(raw);
        // The edges are unsigned: from 10 to 5 would not give -5 but a width of over four thousand
        // million.
        if (img->x1 <= img->x0 || img->y1 <= img->y0 || img->numcomps == 0) {
            error = QStringLiteral("the JPEG 2000 image has no pixels");
            return false;
        }
        stream = std::move(s);
        codec = std::move(c);
        image = std::move(img);
        // Comes last because it reads the codec and image members just set.
        readLayout();
        return true;
    }

    void readLayout()
    {
        const opj_image_t *img = image.get();
        layout = Jpeg2000Layout();
        layout.width = qint64(img->x1) - img->x0;
        layout.height = qint64(img->y1) - img->y0;
        for (OPJ_UINT32 c = 0; c < img->numcomps; ++c) {
            // decode() refuses a step of 0 only later, so the division is guarded here.
            const qint64 dx = std::max<OPJ_UINT32>(img->comps[c].dx, 1);
            const qint64 dy = std::max<OPJ_UINT32>(img->comps[c].dy, 1);
            // A component has samples at the multiples of its step within the image area, counted
            // as the rounded-up far edge less the rounded-up near edge. From 1 to 10 with step 2
            // that is 5 - 1 = 4, the samples at 2, 4, 6 and 8.
            layout.components.append({(qint64(img->x1) + dx - 1) / dx - (qint64(img->x0) + dx - 1) / dx,
                                      (qint64(img->y1) + dy - 1) / dy - (qint64(img->y0) + dy - 1) / dy});
        }
        layout.frameFormat = jpeg2000FrameFormat(img);
        // Takes the whole data, JP2 boxes included, which is at least the size of the codestream.
        layout.codedBytes = data.size();
        opj_codestream_info_v2_t *cinfo = opj_get_cstr_info(codec.get());
        if (cinfo) {
            if (cinfo->m_default_tile_info.tccp_info)
                layout.levels = std::max<int>(1, int(cinfo->m_default_tile_info.tccp_info[0].numresolutions));
            // Multiplied in 64 bits. With a single tile the tile sides stay 0, and cost() adds no
            // tile samples.
            if (qint64(cinfo->tw) * cinfo->th > 1) {
                layout.tileWidth = cinfo->tdx;
                layout.tileHeight = cinfo->tdy;
            }
            opj_destroy_cstr_info(&cinfo);
        }
    }

    static QImage toQImage(const opj_image_t *img, QString &error)
    {
        const opj_image_comp_t *comps = img->comps;
        const int n = int(img->numcomps);
        const bool colour = n >= 3 && img->color_space != OPJ_CLRSPC_GRAY;
        const int colourCount = colour ? 3 : 1;
        const bool alpha = n > colourCount;
        // After a reduced decode every component knows its own size; the image is the first one's.
        const int width = int(comps[0].w);
        const int height = int(comps[0].h);
        if (width <= 0 || height <= 0) {
            error = QStringLiteral("the JPEG 2000 image has no pixels");
            return QImage();
        }
        const int used = colourCount + (alpha ? 1 : 0);
        // Only the components that end up in the picture need data. Of five in a colour image,
        // three are colour, the fourth is alpha and the fifth is ignored.
        for (int c = 0; c < used; ++c) {
            if (!comps[c].data || comps[c].w == 0 || comps[c].h == 0) {
                error = QStringLiteral("the JPEG 2000 image data are incomplete");
                return QImage();
            }
        }
        const bool deep = comps[0].prec > 8;
        QImage out(width, height, jpeg2000FrameFormat(img));
        if (out.isNull()) {
            error = QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height);
            return QImage();
        }
        const bool ycc = colour && img->color_space == OPJ_CLRSPC_SYCC;
        // Gives a component's value at a pixel of the output, scaled to 0 to 1 whatever its size,
        // sign or precision.
        auto sample = [&](int c, int x, int y) -> double {
            const opj_image_comp_t &comp = comps[c];
            // Sub-sampled components (chroma) repeat their samples.
            const OPJ_UINT32 cx = std::min<OPJ_UINT32>(OPJ_UINT32(qint64(x) * comp.w / width), comp.w - 1);
            // A 50-row component in a 100-row image gives row 99 * 50 / 100 = 49; the minimum
            // keeps the index inside the component.
            const OPJ_UINT32 cy = std::min<OPJ_UINT32>(OPJ_UINT32(qint64(y) * comp.h / height), comp.h - 1);
            double v = comp.data[size_t(cy) * comp.w + cx];
            // Signed samples are moved up by half their range: at 8 bits, -128 to 127 becomes 0 to
            // 255.
            if (comp.sgnd)
                v += double(1 << (comp.prec - 1));
            return std::clamp(v / double((1 << comp.prec) - 1), 0.0, 1.0);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double r = sample(0, x, y);
                double g = colour ? sample(1, x, y) : r;
                double b = colour ? sample(2, x, y) : r;
                if (ycc) {
                    // Chroma is centred on one half. The luma is saved first because r is
                    // overwritten before g and b are worked out from it.
                    const double cb = g - 0.5, cr = b - 0.5, luma = r;
                    r = std::clamp(luma + 1.402 * cr, 0.0, 1.0);
                    g = std::clamp(luma - 0.344136 * cb - 0.714136 * cr, 0.0, 1.0);
                    b = std::clamp(luma + 1.772 * cb, 0.0, 1.0);
                }
                // Alpha is the component right after the colour ones, and the colours are stored
                // without being multiplied by it.
                const double a = alpha ? sample(colourCount, x, y) : 1.0;
                if (deep) {
                    // A pixel is four 16-bit values in the order red, green, blue, alpha, hence
                    // the step of 4. Without an alpha channel the fourth is written as 65535.
                    auto *px = reinterpret_cast<quint16 *>(out.scanLine(y)) + x * 4;
                    px[0] = quint16(std::lround(r * 65535));
                    px[1] = quint16(std::lround(g * 65535));
                    px[2] = quint16(std::lround(b * 65535));
                    px[3] = quint16(std::lround(a * 65535));
                } else if (!colour && !alpha) {
                    out.scanLine(y)[x] = uchar(std::lround(r * 255));
                } else {
                    // Also takes 8-bit grey with alpha, where the three colours are equal.
                    reinterpret_cast<quint32 *>(out.scanLine(y))[x] =
                        qRgba(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)),
                              int(std::lround(a * 255)));
                }
            }
        }
        // Done after the pixels are written, since applying a profile may convert them.
        if (img->icc_profile_buf && img->icc_profile_len > 0)
            applyEmbeddedProfile(out, QByteArray(reinterpret_cast<const char *>(img->icc_profile_buf),
                                                 int(img->icc_profile_len)));
        return out;
    }

    // The stream reads straight from these bytes through input, so they must stay in place while
    // it is open.
    QByteArray data;
    MemoryStream input;
    Stream stream;
    Codec codec;
    Image image;
    Jpeg2000Layout layout;
    QString messages;
};

} // namespace

// Reads nothing yet: bad data show up in readInfo() or decode().
std::unique_ptr<ImageDecoder> createJpeg2000Decoder(const QByteArray &data)
{
    return std::make_unique<Jpeg2000Decoder>(data);
}

// Writes 8 bits per component whatever the depth of the source. On success out holds a complete
// JP2 file; on failure its contents are not to be used.
bool encodeJpeg2000(const QImage &source, const EncodeOptions &options, QByteArray &out, QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    // isGrayscale() looks at the colours, so a picture in a colour format with nothing but greys
    // is stored as one component. Grey with alpha takes the four-component way.
    const bool grey = source.isGrayscale() && !source.hasAlphaChannel();
    const bool alpha = source.hasAlphaChannel();
    // Format_ARGB32 holds colours not multiplied by alpha, so premultiplied sources are undone
    // here.
    const QImage image = source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory to convert the image");
        return false;
    }
    const int components = grey ? 1 : (alpha ? 4 : 3);
    opj_image_cmptparm_t parameters[4];
    std::memset(parameters, 0, sizeof(parameters));
    for (int c = 0; c < components; ++c) {
        parameters[c].dx = 1;
        parameters[c].dy = 1;
        parameters[c].w = OPJ_UINT32(image.width());
        parameters[c].h = OPJ_UINT32(image.height());
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    const Image img(opj_image_create(OPJ_UINT32(components), parameters, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!img) {
        error = QStringLiteral("not enough memory for the JPEG 2000 image");
        return false;
    }
    // opj_image_create does not derive the image area from the components, so it is set by hand.
    img->x0 = 0;
    img->y0 = 0;
    img->x1 = OPJ_UINT32(image.width());
    img->y1 = OPJ_UINT32(image.height());
    // Marks the fourth component as opacity, so that the JP2 writer can declare it as such.
    if (alpha)
        img->comps[3].alpha = 1;
    for (int y = 0; y < image.height(); ++y) {
        // The planes have no padding between rows, unlike QImage scan lines, so the offset is
        // computed from the width, in size_t to keep large images from overflowing an int.
        const size_t row = size_t(y) * size_t(image.width());
        if (grey) {
            const uchar *in = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                img->comps[0].data[row + size_t(x)] = in[x];
            continue;
        }
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            img->comps[0].data[row + size_t(x)] = qRed(in[x]);
            img->comps[1].data[row + size_t(x)] = qGreen(in[x]);
            img->comps[2].data[row + size_t(x)] = qBlue(in[x]);
            if (alpha)
                img->comps[3].data[row + size_t(x)] = qAlpha(in[x]);
        }
    }
    QByteArray icc;
    // Taken from the source image. Grey images are written without a profile even when they have
    // one.
    if (options.writeProfile && !grey && source.colorSpace().isValid())
        icc = source.colorSpace().iccProfile();

    opj_cparameters_t encoding;
    opj_set_default_encoder_parameters(&encoding);
    encoding.tcp_numlayers = 1;
    // Makes the encoder allocate its bits by the rates set below.
    encoding.cp_disto_alloc = 1;
    // A negative quality means the default of 0.75.
    const double quality = options.quality < 0 ? 0.75 : std::clamp(options.quality, 0.0, 1.0);
    if (quality >= 1.0) {
        // The reversible transform with rate 0, meaning no limit, keeps the 8-bit samples exactly.
        encoding.irreversible = 0;
        encoding.tcp_rates[0] = 0;
    } else {
        // Quality q asks for a compression ratio of 1 + 60 (1 - q): about 16:1 at 0.75.
        encoding.irreversible = 1;
        encoding.tcp_rates[0] = float(1.0 + 60.0 * (1.0 - quality));
    }
    // Each level halves the picture, so levels are dropped until the smallest is at least one
    // pixel on the shorter side. With 6 levels and a side of 20, 32 is too much and 16 fits, which
    // leaves 5.
    while (encoding.numresolution > 1
           && (1 << (encoding.numresolution - 1)) > std::min(image.width(), image.height()))
        --encoding.numresolution;

    QString messages;
    const Codec codec(opj_create_compress(OPJ_CODEC_JP2));
    opj_set_error_handler(codec.get(), collectError, &messages);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    if (!opj_setup_encoder(codec.get(), &encoding, img.get())) {
        error = QStringLiteral("the JPEG 2000 encoder cannot be set up (%1)").arg(messages);
        return false;
    }
    // writeStream() does not shorten the array, so bytes from an earlier use would stay behind the
    // new file.
    out.clear();
    MemoryStream output{nullptr, &out, 0};
    const Stream stream(opj_stream_create(1 << 16, OPJ_FALSE));
    opj_stream_set_user_data(stream.get(), &output, nullptr);
    opj_stream_set_write_function(stream.get(), writeStream);
    opj_stream_set_skip_function(stream.get(), skipStream);
    opj_stream_set_seek_function(stream.get(), seekStream);
    // The three calls must run in this order, and the file is complete only after the last, which
    // finishes and flushes the stream.
    if (!opj_start_compress(codec.get(), img.get(), stream.get()) || !opj_encode(codec.get(), stream.get())
        || !opj_end_compress(codec.get(), stream.get())) {
        error = QStringLiteral("the JPEG 2000 image cannot be encoded (%1)").arg(messages);
        return false;
    }
    // Works on the finished file, so it has to follow opj_end_compress. When it fails, the encode
    // fails too, rather than giving a file with its colours unlabelled.
    if (!icc.isEmpty() && !putProfileIntoJp2(out, icc)) {
        error = QStringLiteral("the colour profile could not be stored in the JPEG 2000 file");
        return false;
    }
    return true;
}

} // namespace qz::imageio
