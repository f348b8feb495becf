#pragma once

// The HTML slide-show settings: the texts of the page (title, header, footer, per-image caption and
// text), the output file name and the chosen template, kept as one dictionary under "HTMLExport" in
// the preferences; the template files of the template folder; and the three page builders that fill
// the templates for a run and write the page.
//
//   HTMLOuputObject show;
//   show.loadPrefs();
//   if (show.loadTempalte(*show.slideName).isEmpty()) {
//       show.slideApplyToMainTempalteTitle(show.htmlTitle, show.htmlHeader, show.htmlFooter, renderer);
//       for (each image) show.makeHtmlObject(path, &fileRecord, renderer);   // renderer holds its metadata
//       show.saveHTMLtoFile(outputFolder);
//   }
//
// Texts from the photographs never reach the page as markup: the title, the caption and the image
// path are escaped whole, and in the header, footer and object text (where the user may write HTML)
// each value a text tag puts in is escaped while the user's own text stays as written.
//
// A property that holds no value is std::nullopt; it is left out of the stored dictionary.
// Main thread only.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace qz {
class DrawWatermarkMetaDataSubstitution;
}

namespace qz::shell {

class HTMLOuputObject
{
public:
    // The preference key of the settings dictionary and the keys inside it.
    static const QString kPrefsKey;
    static const QString kSlideName;
    static const QString kHtmlTitle;
    static const QString kHtmlHeader;
    static const QString kHtmlFooter;
    static const QString kHtmlObjectCaption;
    static const QString kHtmlObjectText;
    static const QString kHtmlOutputFileName;

    // The name of the page saveHTMLtoFile writes.
    static const QString kPageFileName;

    // The defaults.
    HTMLOuputObject();

    // Stored.
    std::optional<QString> slideName;
    std::optional<QString> htmlTitle;
    std::optional<QString> htmlHeader;
    std::optional<QString> htmlFooter;
    std::optional<QString> htmlObjectCaption;
    std::optional<QString> htmlObjectText;
    std::optional<QString> htmlOutputFileName;

    // Not stored.
    std::optional<QString> slideMain;          // text of the chosen main template
    std::optional<QString> slideObject;        // text of the chosen object template
    std::optional<QString> slideObjectCaption; // unset: htmlObjectCaption
    std::optional<QString> slideObjectText;    // unset: htmlObjectText
    std::optional<QString> slideShowObjects;   // filled object templates so far

    // The seven stored properties, those without a value left out.
    QVariantMap settingsDictionary() const;
    // Sets every stored property the dictionary names; other keys and values that are not texts are
    // logged and ignored.
    void setSettingsDictionary(const QVariantMap &dictionary);

    // Writes the dictionary under "HTMLExport" and logs it.
    void savePrefs() const;
    // Reads the dictionary under "HTMLExport" when there is one and logs it.
    void loadPrefs();

    // "~/Pictures/QuazelSlideTemplates/" in stored spelling (mapped on use).
    static QString QuazelSlideTemplatesPath();
    // The names of the templates in the template folder: every entry whose name contains
    // "Main.html", without its last 9 characters; sorted.
    static QStringList templateNames();

    // Sets slideName (none for a null name) and reads the main and then the object template. Answers an empty text, or the
    // read error (logged, with a beep). A template that cannot be read leaves its text unset.
    QString loadTempalte(const QString &name);

    // Fills the title, header and footer into the main template and starts an empty object list.
    void slideApplyToMainTempalteTitle(const std::optional<QString> &title, const std::optional<QString> &header,
                                       const std::optional<QString> &footer,
                                       const DrawWatermarkMetaDataSubstitution &drawingWith);
    // Fills the object template for one image (its path, its input record, and the renderer holding
    // the image's metadata) and appends it to the object list. Needs both templates.
    void makeHtmlObject(const QString &imagePath, const QVariantMap *metaDataForCurrentFile,
                        const DrawWatermarkMetaDataSubstitution &drawingWith);
    // Puts the objects into the main template, writes "slideshow.html" into the folder, copies the
    // template's resources folder beside it and opens the page when it was written. Answers whether
    // the page was written.
    bool saveHTMLtoFile(const QString &folder);

    // The main and object template paths of a template name (stored spelling, sanitised name).
    static QString mainTemplatePath(const QString &name);
    static QString objectTemplatePath(const QString &name);
    static QString resourcesPath(const QString &name);
};

} // namespace qz::shell
