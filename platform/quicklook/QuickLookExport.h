#pragma once

// Symbols of the preview service library that its users (the service and the plug-ins it loads)
// reach; everything else of it stays hidden. The attribute is needed on both sides: the project
// compiles with hidden visibility, under which an unmarked declaration would be taken as defined in
// the module that uses it.
#define QZ_QUICKLOOK_EXPORT __attribute__((visibility("default")))
