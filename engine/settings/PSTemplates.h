#pragma once

// Installers of the art that ships as zip archives among the program's resources: the border sets
// into the support folder, the vector clip art into the Pictures folder and the sample images next
// to the support folder. Each unpacks only the members of its kinds, keeps the archive's folders,
// adds what is missing and never replaces a file that exists, then removes a "__MACOSX" folder from
// the target. A missing archive is logged and changes nothing. Nothing is reported to the caller.
//
// The barcode and calendar templates of this class live beside these operations.

#include <QString>

class PSTemplates
{
public:
    PSTemplates() = delete;

    // The archives are looked up in the program's resources folder, or in the given folder.
    static void extraBorders();
    static void extraBorders(const QString &resourcesFolder);
    static void extraBSVGGraphics();
    static void extraBSVGGraphics(const QString &resourcesFolder);
    static void extraSampleGraphics();
    static void extraSampleGraphics(const QString &resourcesFolder);
};
