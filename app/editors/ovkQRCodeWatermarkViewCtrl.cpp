// The QR-code option panel: its controls, the kind change, rendering and embedding the symbol,
// the scale default and the clean-up for saving.

#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/HeaderKindCleanUp.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/filters/QRCodeGenerator.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/UserInteraction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

// Turns the item's text into a QR symbol, previews it and embeds it as a PNG in the watermark
// document. Typing goes through controlTextDidChange, which renders a preview without storing the
// text; the end of editing, a new level or the Update button goes through UpdateQRCodeSettings,
// which renders from the stored values, embeds and saves. Callers therefore store the text or
// level in the item before calling it. Both paths share levelLetter, createQRCodeImage and
// showSymbol. The text field has to exist before awakeFromNib connects it, and viewDidLoad comes
// last because it sets the kind and saves.
const QString kQRCodeError = QStringLiteral("QRCodeError");
const QString kQRCodeMode = QStringLiteral("QRCodeMode");
const QString kGraphicsWidth = QStringLiteral("graphicsWidth");
const QString kGraphicsHeight = QStringLiteral("graphicsHeight");
const QString kEmbeddedName = QStringLiteral("QRCODE");
// The position of a letter is the value stored under "QRCodeError": 0 is L, 1 is M, 2 is Q and 3
// is H. The entries of the level pull-down carry the same numbers, so both have to keep the same
// order.
const QString kLevelLetters = QStringLiteral("LMQH");

// The side of the preview well, in points.
constexpr int kPreviewSide = 180;

} // namespace

ovkQRCodeWatermarkViewCtrl::ovkQRCodeWatermarkViewCtrl(QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
{
    setKindEntries({{WatermarkTypeQRCode, tr("QR Code")}});
    buildQRControls();
    awakeFromNib();
    viewDidLoad();
}

ovkQRCodeWatermarkViewCtrl::~ovkQRCodeWatermarkViewCtrl() = default;

// ---- Controls ------------------------------------------------------------------------------------------------

void ovkQRCodeWatermarkViewCtrl::buildQRControls()
{
    auto *layout = qobject_cast<QVBoxLayout *>(kindArea()->layout());
    m_qrDetailsFrame = new QGroupBox(tr("QR Code"));
    auto *form = new QFormLayout(m_qrDetailsFrame);

    m_qrText = new QLineEdit;
    m_qrText->setPlaceholderText(tr("Text or web address to encode"));
    form->addRow(tr("Text:"), m_qrText);

    m_level = new QComboBox;
    m_level->addItem(tr("Low (7%)"), qint64(0));
    m_level->addItem(tr("Medium (15%)"), qint64(1));
    m_level->addItem(tr("Quartile (25%)"), qint64(2));
    m_level->addItem(tr("High (30%)"), qint64(3));
    m_level->setToolTip(tr("How much of the symbol may be covered or damaged and still be read"));
    // The level goes into the item first, because updateErrorSetting reads it from there and not
    // from the pull-down. activated is emitted for the user's choice only, so setting the index in
    // refreshCommonControls does not embed anything.
    connect(m_level, &QComboBox::activated, this, [this] {
        if (!selectedWMKObject())
            return;
        selectedWMKObject()->setValue(kQRCodeError, m_level->currentData().toLongLong());
        UpdateQRCodeSettings(m_level);
    });
    form->addRow(tr("Error correction:"), m_level);

    auto *units = new QLabel(tr("%"));
    // The tag is how updateUnitsUI finds this label again; no member points to it.
    setTag(units, TagUnitsLabel);
    form->addRow(tr("Offsets in:"), units);

    m_qrImage = new QLabel;
    m_qrImage->setFixedSize(kPreviewSide, kPreviewSide);
    m_qrImage->setAlignment(Qt::AlignCenter);
    m_qrImage->setFrameShape(QFrame::StyledPanel);
    m_qrImage->setBackgroundRole(QPalette::Base);
    m_qrImage->setAutoFillBackground(true);
    auto *update = new QPushButton(tr("Update"));
    update->setToolTip(tr("Puts the code shown into the watermark"));
    // Embeds the text stored in the item, not what the field holds at that moment.
    connect(update, &QPushButton::clicked, this, [this, update] { UpdateQRCodeSettings(update); });
    auto *previewLine = new QHBoxLayout;
    previewLine->addWidget(m_qrImage);
    previewLine->addWidget(update, 0, Qt::AlignBottom);
    previewLine->addStretch(1);
    form->addRow(previewLine);

    layout->addWidget(m_qrDetailsFrame);
}

void ovkQRCodeWatermarkViewCtrl::awakeFromNib()
{
    // The panel is the text field's delegate: each change previews, the end of editing stores the
    // text (the binding) and embeds the code (the field's action).
    connect(m_qrText, &QLineEdit::textEdited, this, [this](const QString &text) { controlTextDidChange(text); });
    // editingFinished can arrive twice for one edit, on Return and again when the focus leaves, so
    // a text already stored is not embedded a second time. The test for the key tells a missing
    // text from a stored empty one, as both read as an empty string.
    connect(m_qrText, &QLineEdit::editingFinished, this, [this] {
        if (m_refreshingQR || !selectedWMKObject())
            return;
        if (selectedWMKObject()->value(kWmkItemTextUTF8).toString() == m_qrText->text()
            && selectedWMKObject()->values().contains(kWmkItemTextUTF8))
            return;
        selectedWMKObject()->setValue(kWmkItemTextUTF8, m_qrText->text());
        UpdateQRCodeSettings(m_qrText);
    });
}

void ovkQRCodeWatermarkViewCtrl::viewDidLoad()
{
    changeToType(WatermarkTypeQRCode);
    saveSettings(this);
}

// The well is not redrawn here; it follows controlTextDidChange and UpdateQRCodeSettings only.
void ovkQRCodeWatermarkViewCtrl::refreshCommonControls()
{
    ovkBasesWatermarkViewCtrl::refreshCommonControls();
    if (!m_qrText)
        return;
    const QVariantMap values = selectedWMKObject() ? selectedWMKObject()->values() : QVariantMap();
    m_refreshingQR = true;
    // A field with the focus is left alone. While it is typed in, the item still holds the old
    // text, yet controlTextDidChange changes other keys of that item; a refresh at that point
    // would put the old text over the typing.
    if (!m_qrText->hasFocus() && m_qrText->text() != values.value(kWmkItemTextUTF8).toString())
        m_qrText->setText(values.value(kWmkItemTextUTF8).toString());
    {
        const QSignalBlocker quiet(m_level);
        const qint64 level = values.value(kQRCodeError).toLongLong();
        // A missing level reads as 0. One outside 0 to 3 shows the first entry, in line with
        // levelLetter, which answers L for it.
        m_level->setCurrentIndex(level >= 0 && level < 4 ? int(level) : 0);
    }
    m_refreshingQR = false;
}

// m_shownSymbol keeps the picture as rendered; only the pixmap is enlarged. The well leaves 180 -
// 8 = 172 pixels: a symbol 58 wide gets the factor 172 / 58 = 2 and shows at 116. One 200 wide
// gets the factor 1, is still too large and is reduced to 172, where modules may no longer be
// equally wide.
void ovkQRCodeWatermarkViewCtrl::showSymbol(const QImage &symbol)
{
    m_shownSymbol = symbol;
    // The well shows whole pixels a module where it can, never smoothed.
    const int side = std::max(symbol.width(), 1);
    const int factor = std::max(1, (kPreviewSide - 8) / side);
    QImage shown = symbol.scaled(symbol.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (shown.width() > kPreviewSide - 8)
        shown = symbol.scaled(kPreviewSide - 8, kPreviewSide - 8, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_qrImage->setPixmap(QPixmap::fromImage(shown));
}

// ---- Kind and units -------------------------------------------------------------------------------------------

void ovkQRCodeWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    ObservableItem *item = selectedWMKObject();
    if (type != currentType()) {
        setCurrentType(type);
        if (item) {
            QVariantMap values;
            values.insert(kWmkItemWatermarkType, type);
            const QVariantMap current = item->values();
            // The shadow and background colours are filled in only where the item has none that
            // can be read, so colours already chosen survive the change of kind. The shadow
            // switches below are turned off regardless.
            if (!RGBAColorString::read(kLTViewWmkPropertyDropshadowColor, current))
                QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor, RgbaColor::rgb(1, 1, 0, 0.3),
                                                         values);
            if (!RGBAColorString::read(kLTViewWmkPropertyBackgroundColor, current))
                QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor,
                                                         RgbaColor::rgb(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.3), values);
            values.insert(kLTViewWmkPropertyDropshadow, qint64(0));
            values.insert(kWmkItemDropshadowText, false);
            item->setValuesForKeys(values);
        }
    }
    updateUnitsUI();
}

// Without a selected item nothing happens, not even the base's part. A missing unit reads as 0 and
// shows the percent sign; any other number shows pixels.
void ovkQRCodeWatermarkViewCtrl::updateUnitsUI()
{
    if (!selectedWMKObject())
        return;
    if (auto *label = findByTag<QLabel>(m_qrDetailsFrame, TagUnitsLabel)) {
        const bool pixels = selectedWMKObject()->value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0;
        label->setText(pixels ? tr("pixels") : tr("%"));
    }
    ovkBasesWatermarkViewCtrl::updateUnitsUI();
}

// ---- Rendering and embedding ----------------------------------------------------------------------------------

QChar ovkQRCodeWatermarkViewCtrl::levelLetter(qint64 index)
{
    if (index < 0 || index >= kLevelLetters.size()) {
        QZ_LOG(lcEditors) << QStringLiteral("QRCodeError %1 is no level: L is used").arg(index);
        return kLevelLetters.at(0);
    }
    return kLevelLetters.at(index);
}

// The generator gets UTF-8 bytes, so what counts against a symbol's capacity is bytes, not
// characters: "é" takes two. A symbol of 29 modules a side, one pixel each, comes back as 58 by 58
// pixels. An empty text is turned away before the generator is asked.
std::optional<QImage> ovkQRCodeWatermarkViewCtrl::createQRCodeImage(const QString &text, QChar correctionMode)
{
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) {
        QZ_LOG(lcEditors) << QStringLiteral("createQRCodeImage failed - stringData = nil");
        ui::beep();
        return std::nullopt;
    }
    QString error;
    const auto symbol = filters::QRCodeGenerator::generate(data, correctionMode, &error);
    if (!symbol) {
        QZ_LOG(lcEditors) << QStringLiteral("createQRCodeImage failed: %1").arg(error);
        ui::beep();
        return std::nullopt;
    }
    // Twice the generator's size, every module a sharp square; no alpha channel, so the graphic
    // drawer can knock the white out.
    const QImage &modules = symbol->image;
    return modules.scaled(modules.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Derives the letter from the stored level and writes it along with the white knock-out in one
// call: a "QRCodeError" of 1 stores "M" and answers it. With no item selected it writes nothing
// and answers L.
QChar ovkQRCodeWatermarkViewCtrl::updateErrorSetting()
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return kLevelLetters.at(0);
    const QChar letter = levelLetter(item->value(kQRCodeError).toLongLong());
    item->setValuesForKeys({{kWmkItemKnockOutWhite, true}, {kQRCodeMode, QString(letter)}});
    return letter;
}

// Renders the text it is given, because the item keeps the earlier one until editing ends. The
// mode letter and, on success, the symbol's size are written to the item at once. When rendering
// fails, for instance after the field has been cleared, the previous preview and size stay.
void ovkQRCodeWatermarkViewCtrl::controlTextDidChange(const QString &text)
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    const QChar letter = levelLetter(item->value(kQRCodeError).toLongLong());
    item->setValue(kQRCodeMode, QString(letter));
    const std::optional<QImage> symbol = createQRCodeImage(text, letter);
    if (!symbol) {
        QZ_LOG(lcEditors) << QStringLiteral("controlTextDidChange failed");
        return;
    }
    if (symbol->isNull()) {
        QZ_LOG(lcEditors) << QStringLiteral("createCGImage failed");
        return;
    }
    item->setValuesForKeys({{kGraphicsWidth, qint64(symbol->width())}, {kGraphicsHeight, qint64(symbol->height())}});
    showSymbol(*symbol);
}

// Encodes in memory. The image has to be added before finalize, and the bytes are taken only after
// finalize has succeeded.
std::optional<QByteArray> ovkQRCodeWatermarkViewCtrl::pngData(const QImage &symbol)
{
    QString error;
    std::unique_ptr<ImageDestination> destination = ImageDestination::createWithData(kUTTypePNG, &error);
    if (!destination) {
        QZ_LOG(lcEditors) << QStringLiteral("Failed to create CGImageDestination for %1").arg(error);
        return std::nullopt;
    }
    destination->addImage(symbol);
    if (!destination->finalize()) {
        QZ_LOG(lcEditors) << QStringLiteral("Failed to write image to %1").arg(destination->errorString());
        return std::nullopt;
    }
    return destination->data();
}

// The cast selects the QObject overload. Without it the call would match this function again and
// recurse without end.
void ovkQRCodeWatermarkViewCtrl::UpdateQRCodeSettings(WMK4Editor *sender)
{
    UpdateQRCodeSettings(static_cast<QObject *>(sender));
}

// Does the whole embedding in order: letter, symbol, size, preview, PNG, document. An item without
// a text returns before the letter is derived or anything is saved. Each later failure is logged
// and skips only the steps that depend on it, and the save at the end runs in every case.
void ovkQRCodeWatermarkViewCtrl::UpdateQRCodeSettings(QObject *sender)
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    const QVariant textValue = item->value(kWmkItemTextUTF8);
    if (!textValue.isValid() || textValue.isNull())
        return;
    const QString text = textValue.toString();
    // Comes before rendering, so that the mode letter in the item is the one the symbol is made
    // with.
    const QChar letter = updateErrorSetting();
    const std::optional<QImage> symbol = createQRCodeImage(text, letter);
    if (!symbol) {
        QZ_LOG(lcEditors) << QStringLiteral("UpdateQRCodeSettings failed: createQRCodeImage  Mode: %1, String: %2")
                                 .arg(letter)
                                 .arg(text);
    } else if (symbol->isNull()) {
        QZ_LOG(lcEditors) << QStringLiteral("QRCode createCGImage failed");
    } else {
        item->setValuesForKeys({{kGraphicsHeight, qint64(symbol->height())}, {kGraphicsWidth, qint64(symbol->width())}});
        showSymbol(*symbol);
        if (const std::optional<QByteArray> png = pngData(*symbol)) {
            // The embedded value is a list of two entries, the name first and the PNG bytes
            // second. It belongs to the document's header, not to the item, which is why
            // currentWMK4() is needed here.
            if (currentWMK4())
                currentWMK4()->setHeaderValue(kWmkDocImbedded, QVariantList{kEmbeddedName, *png});
            else
                QZ_LOG(lcEditors) << QStringLiteral("QRCode imbeeded graphics failed.");
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("QRCode CGImageWriteToData failed");
        }
    }
    saveSettings(sender);
}

// ---- Saving --------------------------------------------------------------------------------------------------

void ovkQRCodeWatermarkViewCtrl::saveSettings(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::saveSettings(sender);
    if (ObservableItem *item = selectedWMKObject()) {
        const QVariantMap values = item->values();
        const qint64 scaleType = values.value(kLTViewWmkPropertyScaleType).toLongLong();
        const bool noScale = !values.contains(kLTViewWmkPropertyScale);
        if (noScale || (scaleType != 0 && values.value(kLTViewWmkPropertyScale).toDouble() == 0.0))
            item->setValue(kLTViewWmkPropertyScale, qint64(scaleType == 2 ? 5 : 25));
    }
    if (wmk4Delegate())
        wmk4Delegate()->WMK4UpdateSelectedObject();
}

QVariantMap ovkQRCodeWatermarkViewCtrl::cleanedupWMKDictionary()
{
    const QVariantMap document = cleanUpHeader();
    if (document.isEmpty())
        return document;
    // Names what this kind has no use for: metadata, text on an arc, outline, font and alignment.
    // The encoded text is not in the list, since UpdateQRCodeSettings needs it to render the
    // symbol again.
    static const QStringList removed{kAuthorTag_iOSMetaData,
                                     kCopyrightTag_iOSMetaData,
                                     kKeywordTag_iOSMetaData,
                                     kCommentTag_iOSMetaData,
                                     kNameTag_iOSMetaData,
                                     QStringLiteral("textArcSizeToFit_iOS"),
                                     QStringLiteral("textArcAngle0_iOS"),
                                     QStringLiteral("textArcRadius_iOS"),
                                     RGBAColorString::keyFor(kLTViewWmkPropertyOutlineColor),
                                     kLTViewWmkPropertyOutlineThickness,
                                     kLTViewWmkPropertyTextFontName,
                                     kLTViewWmkPropertyTextFontSize,
                                     kWmkItemTextAlignmentIOS,
                                     kLTViewWmkPropertyTextAlignment};
    return cleanUpWithHeaderKind(document, *currentWMK4(), selectedWMKObject(), currentType(), removed);
}

} // namespace qz::editors
