#pragma once

// The hidden-text codec: hides a short byte string in the blue channel of an image (one bit per
// 8x8 block, in the block's DCT coefficients, each bit five times), keyed by a pass phrase, and
// reads it back. The entry points are plain C functions under their bare names so that the preview
// plug-in can carry inert stand-ins of the same names; the application links this library.
//
//   const int status = EmbedText("pass phrase", "text", "/in.jpg", "/out.jpg", 50);
//   if (char *text = RecoverText("pass phrase", "/out.jpg")) { use(text); std::free(text); }
//
// Strings are NUL-terminated; paths are UTF-8; the text is treated as bytes. The functions keep no
// state between calls and share none with other callers, so calls on different threads are safe.
// They never throw. The pass phrase is never written to a log.
//
// What the text survives (measured on camera-like photographs with warm shadows and blown
// highlights, line art on white and photographs under a black-and-white text banner, from
// 320 x 240 to 24 megapixels, with texts of 3 to 36 bytes):
//   - Every file EmbedText writes reads back: JPEG (quality 95, colour at full resolution, 4:4:4),
//     PNG and TIFF. A block whose blue values the text would push past 0 or 255 takes its bit at
//     half the strength and is moved (and, where it spans more than the range, flattened) into
//     the range instead of clipped.
//   - Saving the file again as JPEG keeps the text at quality 75 or more while the colour keeps
//     its full resolution (at 50 or more on photographs without pure black or white); halved
//     colour (4:2:0, the default of most JPEG encoders) loses it. Scaling, cropping and turning
//     lose it too.
//   - Size: the text needs 40 x (bytes + 2) whole 8 x 8 blocks. AnalyzeImageForMaxMsgLength
//     gives floor(floor(W / 8) x (floor(H / 8) - 1) / 40) - 2 bytes: 27 for 320 x 240, 116 for
//     640 x 480, 802 for 1920 x 1080. A longer text is refused (EmbedTextTooLong) and nothing is
//     written.
// Files written by earlier versions (quality 95 with halved colour) are read the same way.

namespace qz::hiddentext {

// Answers of EmbedText.
enum EmbedStatus : int {
    EmbedDone = 0,               // the text was embedded and the image written
    EmbedPassPhraseTooShort = 1, // the pass phrase has 3 bytes or fewer
    EmbedUnreadableImage = 2,    // the input image is missing, not an image, or empty
    EmbedTextTooLong = 3,        // the text does not fit into the image
    EmbedWriteFailed = 4,        // the output could not be written; an existing file there is untouched
};

// The strength the batch run embeds with.
inline constexpr int kDefaultStrength = 50;

} // namespace qz::hiddentext

extern "C" {

// Embeds the text into the image at inputPath and writes the whole image to outputPath (which may
// be inputPath itself), in the format its extension names; JPEG at quality 95 with full-resolution
// colour, without metadata or colour profile; PNG at compression level 9.
// The output replaces an existing file only once it is complete. Answers an EmbedStatus.
int EmbedText(const char *passPhrase, const char *text, const char *inputPath, const char *outputPath,
              int strength);

// The hidden text of the image, allocated with malloc (the caller frees it), or null when there is
// none or it cannot be read. A read gives a text only when it passes the format's checks: more
// than one bit in a hundred decided by a bare majority of its five blocks, a zero byte inside the
// stated length, or written bits going on past it give null. A wrong pass phrase therefore gives
// null nearly always; the format holds no check sum, so a text of one or two bytes can still read
// as unrelated bytes.
char *RecoverText(const char *passPhrase, const char *imagePath);

// How many bytes of text EmbedText always accepts for this image; -1 for an unreadable image.
// Small images give a negative value (-2 for images less than 16 pixels high or 8 pixels wide).
int AnalyzeImageForMaxMsgLength(const char *imagePath);

} // extern "C"
