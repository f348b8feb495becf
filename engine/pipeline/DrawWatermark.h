#pragma once

// The renderer: draws a watermark document onto images. A batch run makes a fresh renderer and
// walks its input list with it; the previews of the main window, the editors and the light table
// share sharedDrawWatermark(). The class is split by topic over DrawWatermark*.cpp files; the
// groups below name the file of each topic.
//
// Every watermark item is handled in two calls, in this order:
//
//     renderer.setWmkIOStype(kind of the item);                 // 0 when the item has none
//     renderer.setWatermarkGraphic(QImage());                   // or checkAndLoadImbeddedZIP(...)
//     if (renderer.preloadSelectedWatermarkItem(item)) {
//         renderer.applyMetaData(outputName, &record, renderer.attributedString().get());
//         renderer.processOneWMKObject(rect, bitmap, item);
//     }
//
// Threading: a renderer is used by one thread at a time and holds no process-wide state apart
// from the shared instance. Everything it reads of the settings comes from the copy handed to
// setSettings() (taken on the main thread at the start of a run or preview), never from the live
// settings object; the alerts go through platform/ui.

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/OutputFolder.h"

#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace qz {

class AttributedString;
class CgContext;
class ImageSource;
class QuazelFiltering;
class OuputProgressPanel;
class OutputStaging;
class StagedOutput;

namespace ui {
class UnattendedAlerts;
}

// The unsharp-mask filter of a run: its two inputs, made by loadCoreEfects and set per image by
// the sharpening step.
struct UnsharpMaskFilter {
    static constexpr double kDefaultRadius = 2.5;
    static constexpr double kDefaultIntensity = 0.5;
    double inputRadius = kDefaultRadius;
    double inputIntensity = kDefaultIntensity;
    void setDefaults() { *this = UnsharpMaskFilter(); }
};

class DrawWatermark
{
public:
    // Everything zero, NO or none: no drawers, no cache, no filters, the settings of a new settings
    // object (a caller sets its snapshot before the first use).
    DrawWatermark();
    explicit DrawWatermark(const DrawWatermarkSettings &settings);
    ~DrawWatermark();
    DrawWatermark(const DrawWatermark &) = delete;
    DrawWatermark &operator=(const DrawWatermark &) = delete;

    // The renderer of the previews, the editors and the light table (main thread only), made on the
    // first call and kept for the life of the process.
    static DrawWatermark *sharedDrawWatermark();

    // ---- Settings snapshot ------------------------------------------------------------------------
    void setSettings(const DrawWatermarkSettings &settings) { m_settings = settings; }
    const DrawWatermarkSettings &settings() const { return m_settings; }
    // Takes a new copy of the live settings (main thread): what a preview does before it renders.
    void takeSettingsSnapshot();

    // ---- Names and folders (DrawWatermark.cpp) ----------------------------------------------------
    // The rename pattern of a run: the settings' renamePattern when it is stored as a list, else an
    // empty list.
    static QStringList setupPatternLocals(const DrawWatermarkSettings &settings);

    // ---- Graphics and item preparation (DrawWatermarkGraphics.cpp) ----------------------------------
    // A graphic file through the renderer's cache (key: the path as passed); a null image when the
    // path is empty or the file cannot be read (nothing is cached then).
    QImage preloadGraphicsWithCache(const QString &path);
    // A graphic from file data (not cached); null when the data are no image.
    QImage copyProloadGraphicsImbedded(const QByteArray &data);
    // Sets watermarkGraphic to the item's graphic embedded in the document, or to none.
    void checkAndLoadImbeddedZIP(const QVariantMap &document, const QVariantMap &item);
    // Prepares an item for processOneWMKObject: its drawer, graphic, text and fields. NO when its
    // graphic file could not be loaded.
    bool preloadSelectedWatermarkItem(const QVariantMap &item);
    // Logs, writes the history and shows the modal "Graphics missing from watermark!" alert.
    void missingGraphicAlert(const QString &path, const QString &name);
    // Its two halves: the history's text (and the log line), and the beep with the alert, which
    // a run on workers shows at the image's turn on the main thread.
    void noteMissingGraphic(const QString &path, const QString &name);
    void showMissingGraphicAlert(const QString &path, const QString &name);
    // A graphic path under "/Applications" that names a resource of another copy of the
    // application, moved into this installation's resources when a file of that name is there.
    static QString repairApplicationsPath(const QString &path);
    // The white knock-out (DrawSepiaGrayAndOtherColors) used for graphics with "knockOutWhite".
    static QImage createImageWithKnockoutWhite(const QImage &image, const QString &debugText);

    // ---- Drawing one item (DrawWatermarkItem.cpp) ---------------------------------------------------
    // Draws the prepared item into the bitmap; rect is the image's rectangle in the bitmap (origin
    // bottom left). Every change to the context's state is undone before it returns. Unless the
    // driver's fitsIntoImage is off, the mark is kept whole inside the image, vector clip art
    // included (fitMark, DrawingRoom.h).
    void processOneWMKObject(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    // What the drawers of the last processOneWMKObject left out of the item for want of room on
    // the image (WatermarkItemDrawer::noteNoRoom), in plain words; empty when it was drawn whole.
    QString itemNoRoom() const { return m_itemNoRoom; }
    // What of the last processOneWMKObject the image made too small to show
    // (WatermarkItemDrawer::noteTooSmallToSee); empty when it shows or drew nothing.
    QString itemTooSmallToSee() const { return m_itemTooSmallToSee; }
    // The item's blend mode and text drawing mode (fill; fill and stroke for effect 4).
    void setupWaterMarkEffect(qz::CgContext *context);
    // The item's shadow (none when its distance is 0); records it in myShadowOffset.
    void setupDropShadow(qz::CgContext *context);
    // Makes the run's sharpen filter on first need.
    void loadCoreEfects(const QString &resourceFolder = QString());

    // ---- Item layers of the light table (DrawWatermarkLayer.cpp) ----------------------------------
    // After preloadSelectedWatermarkItem: the size the prepared item takes on a page (its drawer's
    // box: text or graphic, frame, padding and shadow offset), at its natural size or scaled by its
    // scale settings against the page. Kinds without a layout of their own take the whole page.
    // NO (with a log line) when nothing was prepared.
    bool calulateLayout(qz::CgContext *context, const QRectF &rect);
    bool calulateLayoutScaled(qz::CgContext *context, const QRectF &rect);
    // The box of the last layout (empty before the first).
    QSizeF layoutSize() const { return m_layoutSize; }
    // Draws the prepared item alone, as its drawer draws it on the page (text, graphic, frame,
    // outline, shadow), into a transparent image the size of its laid-out box with the outer half
    // of its frame line (grown to hold that box when the item is turned, and to take in its drop
    // shadow where that falls outside), and keeps that image as wtmLayer. NO, with wtmLayer null, when
    // nothing was prepared or the page is empty.
    bool CGlayerWatermark(qz::CgContext *context, const QRectF &rect);
    // The item drawn alone by the last CGlayerWatermark; only that operation sets it.
    const QImage &wtmLayer() const { return m_wtmLayer; }

    // ---- Text tags (DrawWatermarkTextTags*.cpp) -----------------------------------------------------
    void loadMetaDataForTextSub(const QVariantMap *iptcAdditions);
    void applyMetaData(const QString &fileName, const QVariantMap *fileInfo, qz::AttributedString *text);
    bool applyTIFFMetaDataTags(const QString &fileName, qz::AttributedString *text);
    bool applyGPSMetaDataTags(const QString &fileName, qz::AttributedString *text);
    bool applyEXIFMetaDataTags(const QString &fileName, qz::AttributedString *text);
    bool applyABMetaDataTags(const QString &fileName, qz::AttributedString *text);
    bool applyFileMetaDataTags(const QString &fileName, const QVariantMap *fileInfo, qz::AttributedString *text);
    // The size "<Image (W x H)>" shows: the output being drawn, upright (the stored size turned by
    // the image's orientation, and resized); the source's own size before an output was sized.
    QSize drawnImageSize() const;

    // ---- Resizing and output bitmaps (DrawWatermarkResize.cpp) --------------------------------------
    // The colour model of the image (0 grey, 1 RGB, 2 CMYK, 3 Lab...), -1 without an image; sets
    // width, height, srcColorSpace and compSize.
    int getSrcImageData(const QImage &image);
    // The same with the image's properties: their pixel size is the stored size (an image decoded
    // at a reduced size for a small output is smaller) and their colour model tells CMYK and Lab
    // files, whose pixels arrive as RGB.
    int getSrcImageData(const QImage &image, const QVariantMap &properties);
    // The rectangle with its size replaced by the output size; sets outputWidth and outputHeigh.
    QRectF setupResizing(const QRectF &rect, bool isResizing, qint64 resizeType, double resizeWidth,
                         double resizeHeight);
    // A new bitmap holding the source drawn at the output size; null on failure. A source handed
    // over with std::move that no one else holds becomes the bitmap's pixels where it can.
    std::unique_ptr<qz::CgContext> newBITMAP(const QRectF &rect, int colorModel, QImage srcImage);
    // Image 0 of a run's input, decoded at a reduced size where the run shrinks it to half or less
    // (and no thumbnail or face search needs the whole picture); `properties` are the image's own.
    QImage decodeRunImage(const qz::ImageSource &source, const QVariantMap &properties) const;
    // The bytes a worker holds at once while it works on that image (its file, what the decoder
    // holds, the decoded frame with the copies its scaling and the thumbnail make of it, the
    // output bitmap and its sepia and grey copies, the encoder's buffers: OutputBitmap::
    // pictureBytes), counted against the run's decode budget before the image is decoded.
    qint64 runImageBytes(const qz::ImageSource &source, const QVariantMap &properties) const;
    // The path with the application container's part ("Library/Containers/<id>/Data/") removed, as
    // the user knows it; every path the run shows or logs passes through it.
    static QString getFixedSandboxPath(const QString &path);

    // ---- Writing, duplicates and backups (DrawWatermarkWriting.cpp) ---------------------------------
    // File URLs are local absolute paths.
    QString uniqueBGDir();
    // Writes one output; answers whether the run must stop (abortNow).
    bool writeImage(const QImage &image, const QString &urlFile, OuputProgressPanel *panel,
                    const QString &backupFolder, const QVariantMap &metadata, const QVariantMap &fileInfo);
    // The duplicate alert: Replace 1, Stop 0, Don't Replace -1.
    qint64 displayDuplicateWarning(OuputProgressPanel *panel, const QString &location, qint64 itemCnt);
    // Moves the output's earlier file `path` into destDir, out of the output's folder as the run
    // entered it, on a worker while the panel is polled.
    bool backupDuplicates(const OutputFolder &folder, const QString &path, const QString &destDir,
                          OuputProgressPanel *panel = nullptr);
    // The path of the output's name in the sub-folder `name` beside it, the sub-folder made; empty
    // with the reason in *error when the folder cannot be made.
    QString inSubFolder(const QString &name, const QString &baseURL, QString *error = nullptr);
    bool alertShowHelp() const { return true; }

    // ---- Thumbnails (DrawWatermarkThumbnails.cpp) ---------------------------------------------------
    // The thumbnail of the decoded picture: upright, fitted into the thumbnail box; null (logged,
    // naming the output `fileName`) when none can be made. Reads the image's fields (stored size,
    // metadata, colour space), so a run's worker makes it right after it decoded the picture.
    QImage makeThumbnail(const QImage &srcImage, const QString &fileName);
    // Writes the thumbnail makeThumbnail made (null: none could be made, nothing is written) under
    // the output's name in the thumbnail folder, with the alerts for a name that equals the
    // output's and for a file already there. Answers YES when the run must stop.
    bool writeThumbnails(const QString &fileName, const QString &baseLocation, const QImage &thumbnail,
                         const QString &wtk, const QVariantMap &fileInfo);
    qint64 displayInputThumbnailConflict(OuputProgressPanel *panel, const QString &location, qint64 itemCnt);
    qint64 displayDuplicateThumbnailWarning(OuputProgressPanel *panel, const QString &location, qint64 itemCnt);
    // A thumbnail that is not written: the log line, the history's failure line, and the input
    // named failed with the reason; the run goes on.
    void noteThumbnailFailed(const QString &path, const QString &reason);

    // ---- Watermark pre-pass and output TIFF metadata (DrawWatermarkPrePass.cpp) ---------------------
    void lookForAndProcessIOSMetaData(QVariantMap *iptcAdditions, const QVariantList &objectList);
    bool isIOSMetaData(const QVariantMap &item);
    static QString iosInkveilText(const QVariantMap &watermark);
    QVariantMap makeOutputTIFFMetaData(const DrawWatermarkSettings &settings, const QVariantMap *iptcAdditions);

    // ---- Preview (DrawWatermarkPreview.cpp) -------------------------------------------------------
    // Encoded data of the watermarked image, or (with an image slot) the image in the slot and
    // empty data. The watermark is an empty map for none. The image is drawn upright by its own
    // orientation; the settings snapshot is read, never changed (a preview without a watermark
    // draws no items and leaves watermarkImages as it is). Empty data also for every failure.
    QByteArray copyPreviewImageForPath(const QString &path, const QVariantMap &watermark, qz::QuazelFiltering *filter,
                                       QVariantMap *iptc, quint64 total, const QString &outputFormat,
                                       QImage *cgImageReturned, bool resize, double resizeWidth,
                                       double resizeHeight);
    QByteArray copyPreviewImageForSrcImage(QImage srcImage, const QVariantMap &metadata,
                                           const QVariantMap &forFile, const QString &srcFileName,
                                           const QVariantMap &watermark, QVariantMap *iptc, quint64 indexCount,
                                           quint64 total, const QString &outputFormat, QImage *cgImageReturned,
                                           bool resize, qint64 resizeType, double resizeWidth, double resizeHeight);
    QImage createSrcCGImageAndMetaDataFor(const QString &path);
    QVariantMap loadFileInfoForPath(const QString &path, qz::QuazelFiltering *filter);

    // The path form in two steps, so that a window decodes on a worker thread and draws on the main
    // thread. loadPreviewSource reads no renderer state: it opens the file and decodes its first
    // image, at a reduced size where the preview is fitted into a box at most half the picture's
    // size, else whole (both within the image layer's limit on decoded sizes); a null image after
    // the path form's log lines when the file cannot be opened or decoded.
    // copyPreviewImageForLoadedSource then builds the record and draws, as the path form does.
    struct PreviewSource {
        QImage image;
        QVariantMap metadata;
        // With no image: why the file could not be opened ("not a regular file") or decoded, in
        // the image layer's words; empty when the admission refused it or the decode was given up.
        QString error;
    };
    static PreviewSource loadPreviewSource(const QString &path, bool resize, double resizeWidth, double resizeHeight);
    // The same, decoded only when `admit` agrees to the bytes the decode and the drawing of the
    // preview will hold (asked once the file is open, before it is decoded); a refusal answers the
    // metadata without an image.
    using PreviewAdmission = std::function<bool(qint64 bytes)>;
    static PreviewSource loadPreviewSource(const QString &path, bool resize, double resizeWidth, double resizeHeight,
                                           const PreviewAdmission &admit);
    QByteArray copyPreviewImageForLoadedSource(PreviewSource loaded, const QString &path, const QVariantMap &watermark,
                                               qz::QuazelFiltering *filter, QVariantMap *iptc, quint64 total,
                                               const QString &outputFormat, QImage *cgImageReturned, bool resize,
                                               double resizeWidth, double resizeHeight);

    // ---- Hidden text in JPEG outputs (DrawWatermarkHiddenText.cpp) ----------------------------------
    // YES when the output may stand (text added, or none to add); NO with *error telling why the
    // text could not be embedded. `folder` is the output's folder as the run entered it.
    bool EncodeTextInJpegFile(const OutputFolder &folder, const QString &outputPath, const QVariantMap &fileInfo,
                              QString *error = nullptr);
    // The pass phrase of hidden text when the run has none: the settings' stegoDefaultPassword
    // (its built-in value when the copy holds none). The reading side uses the same one.
    static QString defaultHiddenTextPassPhrase(const DrawWatermarkSettings &settings);

    // ---- Enhancement (DrawWatermarkEnhance.cpp) -----------------------------------------------------
    // The enhancement step: answers the (possibly replaced) output image and, when asked for, the
    // sepia and grey copies.
    QImage enhanceOutputImage(const QImage &output, qz::CgContext *bitmap, const QVariantMap &properties,
                              QImage *sepia, QImage *grey);

    // ---- Batch run and one image (DrawWatermarkBatchRun.cpp, DrawWatermarkOneImage.cpp) ------------
    // The run's working state between records (DrawWatermarkRunState_p.h).
    struct RunState;
    // Walks list[startAt - 1 .. stopAt - 1]; YES when the walk reached the end of the list.
    bool workOnCurrentList(const QVariantList &list, QVariantMap *iptc, const QVariantMap &wtk, qint64 startAt,
                           qint64 stopAt);
    // The head of one record's turn in the walk: records before startAt only advance the counter
    // (Skip), a counter past stopAt or a pressed Cancel ends the walk (Stop, with the panel's
    // message), else the record is worked on (Work).
    enum class RecordTurn { Skip, Stop, Work };
    RecordTurn recordTurn(const QVariantMap &record, qint64 startAt, qint64 stopAt, OuputProgressPanel *panel);
    // The panel's message when a Cancel ends the walk before the current record is worked on.
    void showCancelledAt(OuputProgressPanel *panel) const;
    // The end of one record: the counter advanced, the record's metadata dropped, and an abort ends
    // the walk (else the next record is no longer the first image).
    void endRunRecord(RunState &run);
    // The digest of an image's resized pixels (empty, with a log line, when it cannot be made), and
    // the duplicate check of a run: the history names the earlier input with the same digest.
    static QString bitmapDigest(const QImage &pixels);
    void noteRunDigest(const QString &digest, const QString &path, RunState &run);
    // The pre-pass over the watermark's items and the hidden-text rule; NO ends the run.
    bool prepareRun(RunState &run);
    // The items of the watermark drawn into the output bitmap of one image.
    void drawRunItems(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &workingRecord, RunState &run);
    // Before a walk on workers: loads the graphics of the watermark's items into the graphic cache
    // the workers start from, as drawing them would, and answers whether every one loaded (else
    // the first image, worked on alone, stops the run with the missing-graphic alert). Writes no
    // history and shows nothing.
    bool loadRunGraphics(RunState &run);
    // The items of a preview (DrawWatermarkPreview.cpp): as a run draws them, with an alert for every
    // missing graphic and without ending anything.
    void drawPreviewItems(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &record, RunState &run);
    // Draws one prepared item (its drawer, graphic and text set up) with the watermark's embedded
    // vector art, as runs and previews do.
    void drawPreparedItem(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item, const RunState &run);
    // Before an item of a run or a preview is loaded: a graphic whose file is missing, and a graphic,
    // QR code or signature item without a path, take the copy the document carries (a missing file
    // makes the item a graphic item).
    void useEmbeddedGraphicWhereNeeded(const QVariantMap &item, RunState &run);
    // The steps of one image that other topics provide (DrawWatermarkRunSteps.cpp): the face step,
    // the output name, the output file path with its folder made, the enhancement step and the
    // thumbnail (YES when the run must stop).
    void findRunFaces(const QImage &source, const QString &name, QVariantMap &workingRecord, RunState &run);
    // Whether the run looks for faces in each picture (an output structure by faces, or face and
    // smile keywords).
    bool runLooksForFaces() const;
    QString runOutputName(const QVariantMap &workingRecord, RunState &run);
    QString runOutputFilePath(const QVariantMap &workingRecord, RunState &run);
    QImage enhanceRunOutput(const QImage &output, qz::CgContext *bitmap, const QVariantMap &properties,
                            QImage *sepia, QImage *grey, RunState &run);
    // Text tags of one image: the metadata groups split once per image, and the tags of the current
    // text replaced for the working record.
    void loadMetaDataForRun(RunState &run);
    void applyRunTags(const QVariantMap &workingRecord, RunState &run);
    bool isRunMetaDataItem(const QVariantMap &item);
    bool writeRunThumbnail(const QString &fileName, const QString &baseFolder, const QImage &thumbnail,
                           const QVariantMap &record, RunState &run);
    // The record loop with the per-image work on a pool of workers (DrawWatermarkParallelRun.cpp):
    // each record is decoded, resized, drawn (faces, enhancement and thumbnail included), encoded
    // and written ahead into the output folder by a worker with a renderer of its own, and
    // everything whose order matters (history lines, digests, names, alerts, outputs moved into
    // place, counters) is done here in input order, whatever the number of workers.
    void walkListInParallel(const QVariantList &list, qint64 startAt, qint64 stopAt, RunState &run, int workers);
    // One image in two halves (DrawWatermarkOneImage.cpp). The first (on a worker) loads, names,
    // resizes, hashes, draws and enhances it, makes its thumbnail and encodes the output; it keeps
    // its history lines and reports nothing. The second (on the main thread, at the record's turn)
    // writes those lines, checks the digest, reports a failure, writes the outputs and counts.
    struct PreparedImage;
    void prepareImage(const QVariantMap &record, RunState &run, PreparedImage &prepared);
    void commitPreparedImage(const QVariantMap &record, RunState &run, PreparedImage &prepared);
    // The encoded output of the image whose turn it is: the next writeImage writes these bytes
    // instead of encoding the image again; empty when it encodes.
    QByteArray preEncodedOutput;
    // Why encoding that output ahead failed: the next writeImage reports it instead of encoding
    // the image again; empty when nothing failed.
    QString preEncodeFailure;
    // Those bytes already written into the output folder by a worker: the next writeImage puts
    // the file in place instead of writing them; none when it writes them.
    std::unique_ptr<StagedOutput> preStagedOutput;
    // The outputs the workers write ahead, while a run on several workers goes on: a write at
    // an output's turn that finds the disk full has them give their room back.
    OutputStaging *outputStaging = nullptr;
    // The folders of this run cleared of what interrupted runs left in them.
    QSet<QString> leftoversRemovedFrom;
    // Writes an output's bytes (an output, a copy, a thumbnail, an output with its hidden text) at
    // `name` of its folder: the file written ahead put in place, or the bytes written there now.
    // False with the reason in `error`.
    // A file replaced hands its permissions on (`permissions`, when it was moved away first).
    bool writeOutputFile(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                         std::unique_ptr<StagedOutput> staged, QString *error,
                         std::optional<mode_t> permissions = std::nullopt);

    // ---- Questions -----------------------------------------------------------------------------------
    // Who answers the run's questions (its setup error, a duplicate, a folder it cannot make or that
    // others can change): the user when null (the default), else the UnattendedAlerts of a run no
    // one watches, made by whoever started it. Every question of the run passes it to ui::runAlert;
    // nothing else reaches it.
    qz::ui::UnattendedAlerts *unattended = nullptr;

    // ---- Output folders (DrawWatermarkOutputFolders.cpp) --------------------------------------------
    // The output folder of the run (set at its start): the folders below it are entered without
    // following a link.
    QString runOutputFolder;
    // Opens a folder the run writes into: from the run's output folder down, without following a
    // link, when it lies there; else as named.
    bool openOutputFolder(const QString &folder, OutputFolder::Mode mode, OutputFolder *opened, QString *error) const;
    // Before the run writes into a folder that other users may change (OutputFolder::
    // unprotectedFolder()): the question, once a run. False when the user stops the run.
    bool mayWriteIn(const QString &unprotectedFolder);
    // Whether this run's answer was to write into such folders anyway.
    bool unprotectedFoldersAllowed = false;
    // Why the user stopped the run at a question ("other users can change files in <folder>");
    // empty when no question stopped it.
    QString stopReason;
    // The question for the run's output and thumbnail folders, before anything is written; false
    // (with the history line and the panel's message) when the user stops the run.
    bool mayWriteInRunFolders(const RunState &run);

    // Writes the output image of one image and its sepia and grey copies.
    void writeRunOutputs(const QImage &output, QImage sepia, QImage grey, const QVariantMap &record,
                         const QVariantMap &workingRecord, const QVariantMap &outputProperties, RunState &run);

    // ---- Fields (public as the topics that share them read and write them) --------------------------
    // Drawers: owned by the item driver (made on first need), reachable here.
    WatermarkItemDrawer *arc() const { return m_driver.arc(); }
    WatermarkItemDrawer *xLine() const { return m_driver.xLine(); }
    WatermarkItemDrawer *bar() const { return m_driver.bar(); }
    WatermarkItemDrawer *border() const { return m_driver.border(); }
    WatermarkItemDrawer *bitmapGraphic() const { return m_driver.bitmapGraphic(); }
    WatermarkItemDrawer *textDrawing() const { return m_driver.textDrawing(); }
    ItemDrawingDriver &driver() { return m_driver; }

    double startTime = 0.0;
    double ctTime = 0.0;
    QString logfile;
    QString outputFileName;
    bool rcDuplicateSupress = false;
    qint64 rcDuplicate = 0;
    bool rcThumbDuplicateSupress = false;
    qint64 rcThumbDuplicate = 0;
    quint64 outputStructureType = 0;
    std::optional<UnsharpMaskFilter> sharpenFilter;
    quint64 total = 0;
    quint64 counter = 0;
    quint64 startCounter = 0;
    QVariantMap mMetadata;
    qint32 orientation = 0;
    quint64 width = 0;
    quint64 height = 0;
    double outputWidth = 0.0;
    double outputHeigh = 0.0;
    QHash<QString, QImage> graphicCache;
    QImage watermarkGraphic;
    quint64 watermarkGraphicWidth = 0;
    quint64 watermarkGraphicHeight = 0;
    qint64 blendMode = 0;
    quint64 effect = 0;
    double bgTrans = 0.0;
    double opacity = 0.0;
    double rotation = 0.0;
    double sharpenValue = 0.0;
    double frameThickness = 0.0;
    QColor backgroundColor;        // invalid: none
    QColor dropshadowColor;        // invalid: none
    double shadowOffset = 0.0;
    double dropshadowDirection = 0.0;
    double dropshadowRadius = 0.0;
    QSizeF myShadowOffset{0, 0};
    double padding = 0.0;
    double paddingV = 0.0;
    double paddingH = 0.0;
    double tileGap = 0.0;
    quint64 location = 0;
    QPointF offsetPT{0, 0};
    qint64 offsetX = 0;
    qint64 offsetY = 0;
    qint64 locationUnits = 0;
    QPointF textLocation{0, 0};
    qint32 scaleType = 0;
    bool scaleWithInUse = false;
    quint64 ScaleWithinPercentage = 0;
    double fitByScale = 0.0;
    bool abortNow = false;
    bool useBackground = false;
    bool knockOutWhite = false;
    bool repeatWatermark = false;
    bool faceAndSmiles = false;
    QString error;                 // the last file-system error of a run step; empty for none
    QColorSpace srcColorSpace;
    QColorSpace globalColorSpace;
    quint64 compSize = 0;
    QVariantMap gps;
    QVariantMap exif;
    QVariantMap exifAux;
    QVariantMap tiff;
    QVariantMap iptc;
    QString authorMetaData;
    qint32 wmkIOStype = 0;
    std::shared_ptr<qz::AttributedString> attributedString; // null: the item has no text
    QString stegoText;
    QString stegoTextPW;
    // What the last run did with each input it reached (cleared at the start of a run); read by the
    // caller after the run for its summary.
    RunAccount account;

    // Accessors under the properties' names, for callers that prefer them.
    void setWmkIOStype(qint32 kind) { wmkIOStype = kind; }
    void setWatermarkGraphic(const QImage &graphic) { watermarkGraphic = graphic; }

private:
    // The item driver's hooks: the graphic and the text it draws are the renderer's.
    void installDriverHooks();
    // The item as the driver draws it: its kind replaced by wmkIOStype, and an image item for an
    // item without a drawn kind that has a graphic.
    QVariantMap driverItem(const QVariantMap &item) const;
    // Vector art (kind 4), which the renderer sizes, places and tiles itself, and keeps whole
    // inside the image as the drawers keep theirs; art that would be less than a pixel at a size
    // that fits is left out and noted in m_itemNoRoom.
    void drawVectorArt(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    // preloadSelectedWatermarkItem without its bookkeeping.
    bool prepareItem(const QVariantMap &item);
    // Loads the graphic into the graphic drawer (with its size, knocked out when asked).
    void loadGraphicDrawer(const QVariantMap &item);

    // Whether the prepared item has anything to draw (an image item with its graphic, a text item
    // with its text); processOneWMKObject draws nothing otherwise.
    bool m_itemDrawable = false;
    QString m_itemNoRoom;
    QString m_itemTooSmallToSee;
    // The item of the last preloadSelectedWatermarkItem, the box of the last layout and the item
    // drawn alone (item layers of the light table).
    QVariantMap m_preparedItem;
    bool m_hasPreparedItem = false;
    QSizeF m_layoutSize;
    QImage m_wtmLayer;
    // The drawer box of the prepared item on a page of the rectangle's size.
    bool layoutPreparedItem(qz::CgContext *context, const QRectF &rect, bool scaled);
    // The cache key of the graphic the last preparation or drawing left in watermarkGraphic.
    qint64 m_previousItemGraphic = 0;
    DrawWatermarkSettings m_settings;
    ItemDrawingDriver m_driver;
};

} // namespace qz
