/*
 * Sorts the command line into flags and paths by position alone. Nothing is rejected here: a short
 * list comes back with enough false and both paths empty, and the caller decides what to answer.
 */
#include "tools/rastrel/RastrelArguments.h"

namespace rastrel {

RastrelArguments RastrelArguments::parse(const QStringList &argv)
{
    RastrelArguments arguments;
    arguments.argumentCount = int(argv.size());
    // argv[0] is the program, then INPUT, OUTPUT, MODE and MORE.
    arguments.verbose = argv.size() > 4;
    // The comparison is case-sensitive, so "BW" counts as another mode and turns on verbose as
    // well as black and white. With "a.ps a.pdf bw x" the list has 5 entries: bw leaves otherMode
    // false, and the extra argument alone makes it verbose.
    if (argv.size() > 3) {
        arguments.blackAndWhite = true;
        arguments.mode = argv.at(3);
        if (arguments.mode != QLatin1String("bw")) {
            arguments.otherMode = true;
            arguments.verbose = true;
        }
    }
    // This guards at(1) and at(2), which need an index inside the list.
    arguments.enough = argv.size() >= 3;
    if (arguments.enough) {
        arguments.input = argv.at(1);
        arguments.output = argv.at(2);
    }
    return arguments;
}

QString RastrelArguments::usageText()
{
    return QStringLiteral(
        "usage: rastrel INPUT.ps OUTPUT.pdf [bw | MODE [MORE ...]]\n"
        "  Converts the PostScript file INPUT into the PDF file OUTPUT, then writes the PDF's first\n"
        "  page at one pixel per point as a PNG image at OUTPUT with its extension replaced by \"png\".\n"
        "  bw     a pure black-and-white image\n"
        "  MODE   any other third argument: a black-and-white image and verbose logging\n"
        "  MORE   any fourth or later argument: verbose logging\n"
        "exit status (as a shell sees it):\n"
        "  0    the PNG was written\n"
        "  255  the PDF does not load as an image, or its page has no width\n"
        "  254  the input or the output path is not valid\n"
        "  253  the PostScript converter (Ghostscript) cannot be started\n"
        "  252  bad image: the page could not be encoded as PNG\n"
        "  251  fewer than two arguments\n"
        "  250  the PNG could not be written\n"
        "  249  the conversion took too long or grew too big (time, memory or output size) and was stopped");
}

} // namespace rastrel
