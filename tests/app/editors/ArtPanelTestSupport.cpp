/*
 * Supplies the art panel tests with an editor of a chosen kind, watermark documents, small vector
 * drawings and a second opinion on written property lists. The editor answers a request for new
 * settings with artDocument(), so documents made by the editor and by a test have the same shape.
 * The drawings come as bytes from one shared writer routine, and writeArt() puts such bytes on
 * disk where an art browser can list them.
 */
#include "tests/app/editors/ArtPanelTestSupport.h"

#include "platform/plist/PropertyList.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace qz::test {

ArtKindEditor::ArtKindEditor(editors::EditorOptionPanel *panel, qint64 kind)
    : WMK4Editor(panel)
    , m_kind(kind)
{
}

// The source's browser has to be an ImageBrowserView, as the cast result is used straight away.
// The view is placed under the preview before the list is loaded, and the panel is connected last.
void ArtKindEditor::attachBrowser(editors::ArtBrowserSource &source, editors::ovkBasesWatermarkViewCtrl *panel)
{
    browser = qobject_cast<editors::ImageBrowserView *>(source.browserImage());
    addViewUnderPreview(browser);
    source.loadArtList();
    editors::applyCellLayout(browser, QSize(96, 48), QSize(4, 4));
    source.setWmkTextViewOptions(panel);
}

std::optional<QVariantMap> ArtKindEditor::newTextSettings(const QString &name, const QString &, qint64)
{
    return artDocument(name, m_kind);
}

// The kind is inserted after the caller's values and replaces a watermarkType_iOS among them. The
// ID derives from the name, so Logo gets Logo-ID and two documents of one name share an ID.
QVariantMap artDocument(const QString &name, qint64 kind, const QVariantMap &itemValues)
{
    QVariantMap item = itemValues;
    item.insert(QStringLiteral("watermarkType_iOS"), kind);
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("ID"), QString(name + QStringLiteral("-ID"))},
            {QStringLiteral("version"), QStringLiteral("V4.2")},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

namespace {

// The order of calls is the order of the bytes: version, one closed-off path per outline, then the
// trailer with the view rectangle.
QByteArray monochrome(const QList<QPainterPath> &outlines, const QRectF &view)
{
    BsvgWriter writer;
    writer.version(104);
    for (const QPainterPath &outline : outlines) {
        writer.beginPath().transform(QTransform());
        writer.outline(outline).endCommands().endPath(QColor(Qt::white), QColor(Qt::black), 1);
    }
    writer.trailer(view, true, QColor(Qt::white), QColor(Qt::black), 1);
    return writer.bytes();
}

} // namespace

QByteArray monochromePiece(const QRectF &view)
{
    // The frame lies 2 units inside the view, so a 40 by 40 view at the origin gives a rectangle
    // from 2,2 to 38,38, while the diagonal runs to the view's corners.
    QPainterPath frame;
    frame.addRect(view.adjusted(2, 2, -2, -2));
    QPainterPath diagonal;
    diagonal.moveTo(view.topLeft());
    diagonal.lineTo(view.bottomRight());
    return monochrome({frame, diagonal}, view);
}

// The two squares differ in size and position, so a mirrored or turned copy can be told from the
// original.
QByteArray cornerPiece()
{
    QPainterPath lowerLeft;
    lowerLeft.addRect(QRectF(0, 0, 20, 20));
    QPainterPath upperLeft;
    upperLeft.addRect(QRectF(2, 28, 8, 8));
    return monochrome({lowerLeft, upperLeft}, QRectF(0, 0, 40, 40));
}

// A folder that already exists counts as success; if it cannot be made, nothing is written.
bool writeArt(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeFile(path, bytes);
}

QJsonObject plistlibJson(const QVariantMap &document)
{
    EXPECT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.plist"));
    EXPECT_TRUE(writeFile(path, plist::toXml(document)));
    // JSON has no type for bytes and Qt reads its numbers without telling 1.0 from 1, so both are
    // wrapped: the real 1.0 becomes {"real": 1.0}, while the integer 1 stays bare.
    const ProcessResult read = runPython(QStringLiteral(R"(
import base64, json, plistlib, sys
def plain(value):
    if isinstance(value, bytes):
        return {"bytes": base64.b64encode(value).decode()}
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    if isinstance(value, float):
        return {"real": value}
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return value
with open(sys.argv[1], "rb") as f:
    print(json.dumps(plain(plistlib.load(f))))
)"),
                                         {path});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    return QJsonDocument::fromJson(read.out).object();
}

} // namespace qz::test
