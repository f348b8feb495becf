#pragma once

// Watermark files and the operations on the watermark list.
//
// A watermark file (".qzk4", type "com.corvanta.qzk4"; older exports ".qzlkpro") is one watermark
// document as an XML property list: the save-side clean-up copy with the graphics its items draw
// under "imbedded", its HTML summary and, when the renderer can make one, a preview picture. The
// network form is the same document as data, without preview and summary, for the local listener
// and the notarisation upload. Import repairs a document, writes its graphics to disk, asks about
// graphics still missing and adds it to the list or replaces the entry with the same "ID".
//
// The list operations work on the application's watermark-list controller
// (qz::ApplicationObjects::myWatermarksArrayCtrl); every index is an index into its arranged
// documents and every change goes through it. Without a controller (the preview plug-in, headless
// runs) they change nothing. Main thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace qz {

class wmkImportExport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // ---- Export (wmkImportExportExport.cpp) --------------------------------------------------------

    // Gathers the graphic files into the list as pairs of the path abbreviated with "~" and the
    // file's content. Graphics of the application's own resources are left out (the importing copy
    // has them). A graphic that cannot be embedded beeps and, unless alerts are suppressed, asks:
    // one that is not there asks missingGraphicAlert, one that is there but cannot be read, is too
    // large or is neither an image nor vector art asks leftOutGraphicAlert with the reason.
    // "Discard" stops the gathering and answers the reason; otherwise the file is left out. No value
    // when every path was handled.
    static std::optional<QString> processGraphics(const QStringList &graphicPaths, const QString &name,
                                                  QVariantList &graphicListWithData, bool supressAlerts);

    // The missing-graphic alert of export and import; true when the user chose "Discard".
    static bool missingGraphicAlert(const QString &name, const QString &graphic);
    // The alert of an export that leaves out a graphic that is there, with the reason in a
    // sentence; true when the user chose "Discard".
    static bool leftOutGraphicAlert(const QString &name, const QString &graphic, const QString &reason);

    // The document drawn onto the picture by the renderer and encoded in the type (a type
    // identifier such as "public.jpeg"), fitted into width by height; no value without a renderer
    // or when the picture cannot be drawn on.
    static std::optional<QByteArray> makePreviewForWMK(const QString &path, const QString &fileFormat,
                                                       const QVariantMap &wmk, double width, double height);

    // Writes a watermark file (replacing an existing one); true when it was written. A "Discard"
    // in the missing-graphic alert abandons the export (false, nothing written).
    static bool exportWatermarkData(const QVariantMap &document, const QString &path, bool imbedGraphics,
                                    bool imbedPreview, bool supressAlerts);
    // The same with the preview embedded.
    static bool exportWatermarkData(const QVariantMap &document, const QString &path, bool imbedGraphics,
                                    bool supressAlerts);

    // The network form as XML property-list data. For the local listener (forQuovera false) it
    // carries the versions of the photo-library plug-ins. No value when the user discarded the
    // export at a missing graphic.
    static std::optional<QByteArray> exportWatermarkNetworkData(const QVariantMap &document, bool imbedGraphics,
                                                                bool supressAlerts, bool forQuovera);

    // ---- Import (wmkImportExportImport.cpp) --------------------------------------------------------

    // Reads a watermark file; "<data />" (in any case) reads as an empty data element. No value,
    // with the reason in *error, when the file cannot be read, is no property list or holds no
    // document (a root that is no dictionary).
    static std::optional<QVariantMap> loadWmkFile(const QString &path, QString *error);
    // The same for the bytes of a watermark file that came from elsewhere (a download); the source
    // name stands in the reason when the bytes are no UTF-8 text.
    static std::optional<QVariantMap> readWmkData(const QByteArray &bytes, const QString &sourceName, QString *error);

    // Loads and imports one watermark file; a file that cannot be read is reported in an alert.
    static void importWmkAtPath(const QString &path);

    // Repairs and checks the document, writes its embedded graphics to disk, asks about missing
    // graphics, then adds it to the list or puts it in the place of the entry with the same
    // identifier, and selects it alone. Answers its identifier, or a null string when the document
    // was rejected (none, no items, a crop or filter watermark, "Discard", no list).
    static QString processWmkForImport(const QVariantMap *document);
    static QString processWmkForImport(const QVariantMap &document) { return processWmkForImport(&document); }

    // importWmkAtPath for each path, in order.
    static void doWatermarkImport(const QStringList &paths);

    // The arranged index of the watermark with the identifier; qz::kWatermarkNotFound when none has
    // it, qz::kNoWatermarkListController without a controller.
    static qsizetype uidOfWmkExists(const QString &identifier);

    // ---- List operations (wmkImportExportList.cpp) ------------------------------------------------

    // Switches a Boolean key of the watermark at the index: true becomes false, anything else
    // (also a missing key) true. Used for "Enabled", "Shared" and "ReadOnly".
    static void toggleWatermark(qsizetype index, const QString &flag);
    // Removes the watermarks at the indexes in one step, without asking.
    static void deleteWatermarks(const QList<qsizetype> &indexes);
    // Asks (a locked watermark twice) and removes the watermark; true when it was removed.
    static bool deleteWatermarkCheckReadOnly(qsizetype index);
    // The library's delete command: deleteWatermarkCheckReadOnly for each selected watermark, from
    // the highest index to the lowest.
    void deleteWatermark();

    // Appends the current watermark of the selection (QuazelGBSettings::currentSettings) and
    // answers its identifier: several selected make a new watermark of their items; one selected
    // makes a copy under a new identifier. A null string without a controller.
    static QString mergeWatermarks();
    // Appends a copy named "<name> Copy" with a new identifier, the header of a new watermark and
    // copies of the items (nothing else), selects it alone and answers its identifier.
    static QString duplicateWatermark(qsizetype index);

    static qsizetype getWatermarkCnt();
    // The arranged watermark at the index (a copy; change it through the controller).
    static QVariantMap getWatermarkAt(qsizetype index);
    // The arranged watermarks marked "Shared".
    static QVariantList getSharedWatermarks();

    // ---- Sample watermarks (wmkImportExportDemos.cpp) ---------------------------------------------

    // Makes the support folder's "Text" and "Watermarks/Demos" folders, then imports the watermark
    // files among the application's resources and those in the demos folder. Importing replaces by
    // identifier, so a second scan restores every sample to its file.
    static void scanAndAddDemoWatermarks();
    // Has the settings object run scanAndAddDemoWatermarks when it fills the list anew. The
    // application calls it once at start-up.
    static void installWatermarkListHooks();
};

} // namespace qz
