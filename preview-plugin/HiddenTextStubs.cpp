// The hidden-text entry points of the plug-in: the engine library links against them, the plug-in
// carries no codec, and nothing on the preview path calls them.

#include "preview-plugin/QuickLookGeneratorPlugin.h"

int EmbedText(const char * /*passPhrase*/, const char * /*text*/, const char * /*inputPath*/,
              const char * /*outputPath*/, int /*strength*/)
{
    return 0;
}

char *RecoverText(const char * /*passPhrase*/, const char * /*imagePath*/)
{
    // A constant, not an allocation.
    static char dummy[] = "dummy";
    return dummy;
}

int AnalyzeImageForMaxMsgLength(const char * /*imagePath*/)
{
    return 0;
}
