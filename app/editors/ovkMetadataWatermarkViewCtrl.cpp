// The photo-tags option panel: its metadata fields, the kind fixed at 9, inserting from the
// field-name pull-down, the clean-up for saving and the rights-information page.

#include "app/editors/ovkMetadataWatermarkViewCtrl.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/PlacementBoxes.h"
#include "app/editors/TextInsertMenus.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/plist/PropertyList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

// Edits the metadata values of the selected watermark item through a table that maps each settings
// key to the control editing it. Typing goes from a control through writeField into the item and
// on to saveSettings, while refreshCommonControls carries the item's values back into the
// controls. Both directions share m_refreshingFields, which keeps one from setting off the other.
// The controls have to be built before viewDidLoad sets the kind and saves for the first time. For
// saving, cleanedupWMKDictionary reduces the first item to the known metadata keys and the kind.
const QString kRightsInfoKey = QStringLiteral("QZIPTCRightsInfoURL");

} // namespace

// The order matters: viewDidLoad saves settings, and that path reads the group box and the
// delegate, so the controls are built first. Virtual calls made from this body reach this class's
// own overrides, not those of a class derived from it.
ovkMetadataWatermarkViewCtrl::ovkMetadataWatermarkViewCtrl(QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
{
    setKindEntries({{WatermarkTypePhotoTags, tr("Photo Tags")}});
    buildMetadataControls();
    // The item draws nothing.
    hidePlacementBoxes(*this, KeepOpacity::No);
    viewDidLoad();
}

ovkMetadataWatermarkViewCtrl::~ovkMetadataWatermarkViewCtrl() = default;

const QStringList &ovkMetadataWatermarkViewCtrl::metadataKeys()
{
    // Built once, on the first call, and then shared by reference. kNameTag_iOSMetaData is the one
    // key here for which buildMetadataControls makes no control; it is listed so that a value
    // already in the item survives the clean-up.
    static const QStringList keys{kCGImagePropertyIPTCHeadline, kCGImagePropertyIPTCObjectName, kAuthorTag_iOSMetaData,
                                  kCopyrightTag_iOSMetaData,    kKeywordTag_iOSMetaData,        kCommentTag_iOSMetaData,
                                  kNameTag_iOSMetaData,         kCityTag_iOSMetaData,           kStateTag_iOSMetaData,
                                  kCountryTag_iOSMetaData,      kDetectFacesSmilesAndClosedEyes, kReadQRCodeText};
    return keys;
}

// ---- Controls ------------------------------------------------------------------------------------------------

void ovkMetadataWatermarkViewCtrl::buildMetadataControls()
{
    auto *layout = qobject_cast<QVBoxLayout *>(kindArea()->layout());
    m_exifMetaDataOptions = new QGroupBox(tr("Metadata written into every output"));
    auto *form = new QFormLayout(m_exifMetaDataOptions);

    // Makes a line edit and enters it in m_fields, which is what lets refreshCommonControls fill
    // it later. The inner lambda copies key and field because it outlives this function.
    // textEdited is emitted for the user's typing but not for setText, so a refresh does not write
    // back.
    auto lineField = [&](const QString &key, const QString &placeholder) {
        auto *field = new QLineEdit;
        field->setPlaceholderText(placeholder);
        connect(field, &QLineEdit::textEdited, this,
                [this, key, field](const QString &text) { writeField(key, text, field); });
        m_fields.insert(key, field);
        return field;
    };
    form->addRow(tr("Headline:"), lineField(kCGImagePropertyIPTCHeadline, tr("A short synopsis")));
    form->addRow(tr("Title:"), lineField(kCGImagePropertyIPTCObjectName, tr("A short name of the photo")));
    form->addRow(tr("Author:"), lineField(kAuthorTag_iOSMetaData, tr("Who made the photo")));

    auto *copyrightLine = new QHBoxLayout;
    copyrightLine->addWidget(lineField(kCopyrightTag_iOSMetaData, tr("© year, owner")), 1);
    auto *rightsHelp = new QToolButton;
    rightsHelp->setText(tr("?"));
    rightsHelp->setToolTip(tr("What the IPTC photo-metadata guide says about rights information"));
    connect(rightsHelp, &QToolButton::clicked, this, [this, rightsHelp] { ITPCRefernce(rightsHelp); });
    copyrightLine->addWidget(rightsHelp);
    form->addRow(tr("Copyright:"), copyrightLine);

    form->addRow(tr("Keywords:"), lineField(kKeywordTag_iOSMetaData, tr("Separated by commas")));
    form->addRow(tr("City:"), lineField(kCityTag_iOSMetaData, QString()));
    form->addRow(tr("State:"), lineField(kStateTag_iOSMetaData, tr("State or province")));
    form->addRow(tr("Country:"), lineField(kCountryTag_iOSMetaData, QString()));

    m_textOfWMK = new QPlainTextEdit;
    m_textOfWMK->setTabChangesFocus(true);
    m_textOfWMK->setPlaceholderText(tr("Description of the photo"));
    // Room for four lines of text plus 12 pixels: with a line spacing of 16 the box is 4 * 16 + 12
    // = 76 pixels high.
    m_textOfWMK->setFixedHeight(m_textOfWMK->fontMetrics().lineSpacing() * 4 + 12);
    // QPlainTextEdit has no signal for user edits alone; textChanged also fires for setPlainText.
    // The flag therefore has to tell a refresh from typing. Text inserted by InsertChar arrives
    // here as well and is stored this way.
    connect(m_textOfWMK, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshingFields)
            writeField(kCommentTag_iOSMetaData, m_textOfWMK->toPlainText(), m_textOfWMK);
    });
    m_fields.insert(kCommentTag_iOSMetaData, m_textOfWMK);

    // The pull-down shows its title (entry 0); its entries are those of the special-character menu.
    m_fieldPullDown = new QComboBox;
    m_fieldPullDown->addItem(tr("Insert"), qint64(0));
    // The menu serves only as a source of entries, hence the callback that does nothing. Titles
    // and tags are copied into the pull-down before the menu is handed to deleteLater.
    QMenu *characters = TextInsertMenus::buildCharacterMenu(this, [](QAction *) {});
    const QList<QAction *> entries = characters->actions();
    for (const QAction *entry : entries) {
        if (!entry->isSeparator())
            m_fieldPullDown->addItem(entry->text(), tagOf(entry));
    }
    characters->deleteLater();
    // activated comes from the user's choice only, so the setCurrentIndex(0) at the end of
    // InsertChar does not call it again. Row 0 is the title and inserts nothing.
    connect(m_fieldPullDown, &QComboBox::activated, this, [this](int row) {
        if (row > 0)
            InsertChar(row);
    });
    auto *commentsColumn = new QVBoxLayout;
    commentsColumn->addWidget(m_textOfWMK);
    commentsColumn->addWidget(m_fieldPullDown, 0, Qt::AlignLeft);
    form->addRow(tr("Comments:"), commentsColumn);

    // clicked is not emitted by setChecked, so a refresh does not write. Switching a box off
    // stores false under its key; the key is not removed as it is for an emptied text.
    auto checkField = [&](const QString &key, const QString &title) {
        auto *box = new QCheckBox(title);
        connect(box, &QCheckBox::clicked, this, [this, key, box](bool on) { writeField(key, on, box); });
        m_fields.insert(key, box);
        form->addRow(box);
    };
    checkField(kDetectFacesSmilesAndClosedEyes, tr("Add keywords for faces and smiles"));
    checkField(kReadQRCodeText, tr("Add the text of QR codes in the photo"));

    layout->addWidget(m_exifMetaDataOptions);
}

QWidget *ovkMetadataWatermarkViewCtrl::textOfWMK() const
{
    return m_textOfWMK;
}

QWidget *ovkMetadataWatermarkViewCtrl::fieldFor(const QString &key) const
{
    return m_fields.value(key);
}

// The one way from a control into the item. Typing "Rome" as the city stores "Rome"; deleting it
// passes an empty string, which becomes an invalid QVariant so that the key goes away. Only
// strings are tested for emptiness, so a false from a checkbox is kept as a value.
void ovkMetadataWatermarkViewCtrl::writeField(const QString &key, const QVariant &value, QObject *sender)
{
    if (m_refreshingFields || !selectedWMKObject())
        return;
    // A value is present only when it is set.
    const bool empty = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    // While the item changes, the flag makes refreshCommonControls leave these fields alone,
    // should the change lead there. It is lowered before saveSettings, so a refresh during saving
    // does run.
    m_refreshingFields = true;
    selectedWMKObject()->setValue(key, empty ? QVariant() : value);
    m_refreshingFields = false;
    saveSettings(sender);
}

// The base's part runs even when the fields are skipped. An empty m_fields means the controls are
// not built yet. Without a selected item the values are an empty map, which clears the texts and
// unticks the boxes.
void ovkMetadataWatermarkViewCtrl::refreshCommonControls()
{
    ovkBasesWatermarkViewCtrl::refreshCommonControls();
    if (m_refreshingFields || m_fields.isEmpty())
        return;
    const QVariantMap values = selectedWMKObject() ? selectedWMKObject()->values() : QVariantMap();
    m_refreshingFields = true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QVariant value = values.value(it.key());
        if (auto *line = qobject_cast<QLineEdit *>(it.value())) {
            // Setting a text moves the caret and drops the undo history, so a field that already
            // shows the value, such as the one being typed in, is not touched.
            if (line->text() != value.toString())
                line->setText(value.toString());
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(it.value())) {
            if (text->toPlainText() != value.toString())
                text->setPlainText(value.toString());
        } else if (auto *check = qobject_cast<QCheckBox *>(it.value())) {
            check->setChecked(value.toBool());
        }
    }
    m_refreshingFields = false;
}

// ---- Operations ----------------------------------------------------------------------------------------------

void ovkMetadataWatermarkViewCtrl::viewDidLoad()
{
    endEditing();
    setCurrentType(WatermarkTypePhotoTags);
    changeToType(WatermarkTypePhotoTags);
    saveSettings(this);
}

void ovkMetadataWatermarkViewCtrl::newWatermark(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::newWatermark(sender);
    if (m_textOfWMK)
        m_textOfWMK->setFocus(Qt::OtherFocusReason);
}

// Works by what to keep, not by what to remove: an item with a headline and a scale comes out with
// the headline and the kind. Only the first item is rebuilt, and any others stay as they are. A
// document without items gets one holding just the kind, while an empty header result is returned
// unchanged.
QVariantMap ovkMetadataWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QVariantMap document = cleanUpHeader();
    if (document.isEmpty())
        return document;
    QVariantList items = document.value(kWmkDocItems).toList();
    const QVariantMap old = items.isEmpty() ? QVariantMap() : items.first().toMap();
    QVariantMap kept;
    for (const QString &key : metadataKeys()) {
        if (old.contains(key))
            kept.insert(key, old.value(key));
    }
    kept.insert(kWmkItemWatermarkType, currentType());
    if (items.isEmpty())
        items.append(kept);
    else
        items[0] = kept;
    document.insert(kWmkDocItems, items);
    return document;
}

void ovkMetadataWatermarkViewCtrl::InsertChar(int row)
{
    if (!m_fieldPullDown || row < 0 || row >= m_fieldPullDown->count())
        return;
    const QString text = m_fieldPullDown->itemData(row).toLongLong() == TextInsertMenus::kLineFeedTag
                             ? QStringLiteral("\n")
                             : m_fieldPullDown->itemText(row);
    // With the focus in the comments, the text goes in at the caret and replaces a selection.
    // Otherwise the field takes the focus and the text is appended at the end.
    if (m_textOfWMK->hasFocus()) {
        m_textOfWMK->textCursor().insertText(text);
    } else {
        m_textOfWMK->setFocus(Qt::OtherFocusReason);
        m_textOfWMK->moveCursor(QTextCursor::End);
        m_textOfWMK->insertPlainText(text);
    }
    m_fieldPullDown->setCurrentIndex(0);
    if (wmk4Delegate())
        wmk4Delegate()->WMK4UpdateSelectedObject();
}

void ovkMetadataWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    if (type == currentType()) {
        ovkBasesWatermarkViewCtrl::updateUnitsUI();
        return;
    }
    // This panel shows photo tags only, whatever kind was asked for.
    setCurrentType(WatermarkTypePhotoTags);
    if (selectedWMKObject())
        selectedWMKObject()->setValue(kWmkItemWatermarkType, qint64(WatermarkTypePhotoTags));
}

// Asks the window for its focus widget, not the application, so the answer holds even while
// another window is active.
bool ovkMetadataWatermarkViewCtrl::focusInOwnFields() const
{
    const QWidget *focused = window() ? window()->focusWidget() : nullptr;
    return focused && m_exifMetaDataOptions && m_exifMetaDataOptions->isAncestorOf(focused);
}

// Runs for each typed character, since writeField calls it. Ending the editing then would
// interrupt the typing, which is why the focus is looked at first. The delegate is told last,
// after any pending edit has been committed.
void ovkMetadataWatermarkViewCtrl::saveSettings(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::saveSettings(sender);
    // The fields write their keys as they are typed: editing goes on there. A control elsewhere
    // (the name field) commits what it holds.
    if (!focusInOwnFields())
        endEditing();
    if (wmk4Delegate())
        wmk4Delegate()->WMK4UpdateSelectedObject();
}

// A file that cannot be read is logged and gives an empty string; a missing key gives an empty
// string too, without a log entry here. openReference refuses both.
QString ovkMetadataWatermarkViewCtrl::rightsInformationAddress()
{
    const QString path = paths::resourcesDir() + QStringLiteral("/Info.plist");
    QString error;
    const std::optional<QVariant> info = plist::readFile(path, &error);
    if (!info) {
        QZ_LOG(lcEditors) << QStringLiteral("%1 cannot be read: %2").arg(path, error);
        return QString();
    }
    return info->toMap().value(kRightsInfoKey).toString().trimmed();
}

void ovkMetadataWatermarkViewCtrl::ITPCRefernce(QObject *)
{
    static_cast<void>(openReference(rightsInformationAddress())); // a failure is logged there
}

bool ovkMetadataWatermarkViewCtrl::openReference(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A valid QUrl may still be relative: "guide/rights.html" parses even in strict mode but has
    // no scheme, so it is refused before the desktop is asked to open it.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        QZ_LOG(lcEditors) << QStringLiteral("ITPCRefernce Help URL: %1").arg(address);
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        QZ_LOG(lcEditors) << QStringLiteral("ITPCRefernce Help URL: %1 could not be opened").arg(address);
        return false;
    }
    return true;
}

} // namespace qz::editors
