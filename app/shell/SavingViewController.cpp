/*
 * Ties the output naming, resizing and size-limit controls to the shared settings in both
 * directions. A user's edit goes through a handler wired in connectControls into the settings; the
 * settings' notifiers then call showSettings, which refreshes the form's controls with their
 * signals blocked, so that the refresh is not taken for another edit. The constructor builds the
 * view and fills the menus, but nothing is tied until awakeFromNib runs. The settings hold the
 * values, while this object remembers such things as the previous size unit and the input count.
 */
#include "app/shell/SavingViewController.h"

#include "app/desktop/BundleInfo.h"
#include "app/shell/ShellLog.h"
#include "app/shell/TokenEditor.h"
#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include "ui_SavingViewController.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qz::shell {

namespace {

// The extension's token in a rename pattern. tokensTextDidChange compares the last entry with it,
// so the templates must spell it exactly like this.
const QString kFileExt = QStringLiteral("File Ext.");

QString extensionWarningTitle()
{
    return SavingViewController::tr("Warning: File Extension is required.");
}

QString extensionWarningMessage()
{
    return SavingViewController::tr("Output file names require a valid file extension (.jpg, .psd, .tif, .png, etc) at "
                                    "the end to be recognized by applications.");
}

// The titles of the rename templates and resize presets, from the resources.
QJsonObject savingTemplates()
{
    QString error;
    // The bound passed is 1,048,576 bytes. A failed read is logged and yields an empty object,
    // which leaves the template menu empty and the preset list with its heading alone.
    const std::optional<QByteArray> bytes = files::readBoundedFile(
        wmkResourcePaths::resourcesFolder() + QStringLiteral("/strings/SavingTemplates.json"), qint64(1) << 20, &error);
    if (!bytes) {
        QZ_LOG(lcShell) << QStringLiteral("Cannot read the rename templates and resize presets: %1").arg(error);
        return {};
    }
    return QJsonDocument::fromJson(*bytes).object();
}

// The input the example name is made for: a picture named as cameras name them, taken now.
QVariantMap exampleInput()
{
    static const QuazelFiltering formats;
    const QDateTime now = QDateTime::currentDateTime();
    const auto part = [](int value) { return QString::number(value); };
    return {{kFileInfoName, QStringLiteral("IMG_1234.JPG")},
            {kFileInfoPath, QStringLiteral("/IMG_1234.JPG")},
            {kFileInfoModifiedDate, formats.formatterDate().stringFromDate(now)},
            {kFileInfoModifiedTime, formats.formatterTime().stringFromDate(now)},
            {kFileInfoYear, part(now.date().year())},
            {kFileInfoMonth, part(now.date().month())},
            {kFileInfoDay, part(now.date().day())},
            {kFileInfoHour, part(now.time().hour())},
            {kFileInfoMin, part(now.time().minute())}};
}

} // namespace

QString SavingViewController::exampleFileName() const
{
    // The name a run over the input list gives its first output, from the same composition.
    return DrawWatermarkMetaData::buildFileName(*m_settings, m_settings->renamePrefix(), m_settings->renameSuffix(),
                                                m_settings->renameExt(), exampleInput(), m_settings->renamePattern(),
                                                1, quint32(m_inputCount), QVariantMap());
}

void SavingViewController::setInputCount(qint64 count)
{
    // An empty list counts as one picture, so 0 or a negative count becomes 1. The upper bound of
    // 4,294,967,295 keeps the cast to quint32 in exampleFileName from wrapping.
    const qint64 total = std::clamp<qint64>(count, 1, std::numeric_limits<quint32>::max());
    if (total == m_inputCount)
        return;
    m_inputCount = total;
    m_ui->exampleFileName->setText(exampleFileName());
}

SavingViewController::SavingViewController(QObject *parent)
    : QObject(parent)
    , m_settings(QuazelGBSettings::sharedInstance())
    , m_view(std::make_unique<QWidget>())
    , m_ui(std::make_unique<Ui::SavingView>())
{
    m_ui->setupUi(m_view.get());
    m_tokens = new TokenEditor(m_ui->renameTokensHost);
    m_tokens->setObjectName(QStringLiteral("renameTokens"));
    auto *host = new QVBoxLayout(m_ui->renameTokensHost);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_tokens);
    m_ui->resizeMode->setItemData(0, 0);
    // Each mode's number is its position in the menu. Choosing an item reads the number back from
    // this data, while showSettings selects by index, so the items must stay in the order of the
    // modes.
    for (int tag = 0; tag < m_ui->resizeMode->count(); ++tag)
        m_ui->resizeMode->setItemData(tag, tag);
    for (int i = 0; i < m_ui->sizeUnits->count() && i < unitFactors().size(); ++i)
        m_ui->sizeUnits->setItemData(i, unitFactors().at(i));
    loadTemplates();
}

// Defined here because deleting the form needs its complete type, which the header only declares.
SavingViewController::~SavingViewController() = default;

const QList<quint32> &SavingViewController::unitFactors()
{
    static const QList<quint32> factors = {1u, 1024u, 1048576u, 1073741824u};
    return factors;
}

QWidget *SavingViewController::renamingView() const { return m_ui->renamingBox; }
QWidget *SavingViewController::resizingView() const { return m_ui->resizingBox; }
QWidget *SavingViewController::sizeLimitsView() const { return m_ui->sizeLimitsBox; }
QLineEdit *SavingViewController::fileNameExt() const { return m_ui->FileNameExt; }
QComboBox *SavingViewController::resizePresets() const { return m_ui->resizePresets; }
QComboBox *SavingViewController::resizeMode() const { return m_ui->resizeMode; }
QComboBox *SavingViewController::sizeUnits() const { return m_ui->sizeUnits; }
QLabel *SavingViewController::resizeWidthUnits() const { return m_ui->resizeWidthUnits; }
QLabel *SavingViewController::resizeHeightUnits() const { return m_ui->resizeHeightUnits; }

QList<QAction *> SavingViewController::renameTemplateActions() const
{
    return m_ui->renameTemplates->menu() ? m_ui->renameTemplates->menu()->actions() : QList<QAction *>();
}

void SavingViewController::loadTemplates()
{
    const QJsonObject templates = savingTemplates();
    auto *menu = new QMenu(m_ui->renameTemplates);
    for (const QJsonValue &title : templates.value(QStringLiteral("renameTemplates")).toArray()) {
        const QString text = title.toString();
        menu->addAction(text, this, [this, text] { renameTemplate(text); });
    }
    // setMenu does not take ownership; the menu is deleted with the button, its parent.
    m_ui->renameTemplates->setMenu(menu);
    // Entry 0 is a heading, not a size: the preset handler ignores it, and code that leaves a
    // preset returns to it.
    m_ui->resizePresets->addItem(tr("Presets"));
    for (const QJsonValue &title : templates.value(QStringLiteral("resizePresets")).toArray())
        m_ui->resizePresets->addItem(title.toString());
}

// ---- Wake-up and the two-way ties ---------------------------------------------------------------------------

void SavingViewController::awakeFromNib()
{
    // A second run would connect each control again and make each edit act twice.
    if (m_awake)
        return;
    m_awake = true;
    m_tokenItems = TokenEditor::tokenItems();
    // The stored limits are counted in this unit, so it must be known before the first unit change
    // can convert them.
    m_oldUnit = quint32(m_settings->units());
    // Filled before connecting, so that the first values, the tokens included, cannot come back as
    // edits.
    showSettings();
    connectControls();
}

void SavingViewController::follow(const QString &key, std::function<void()> update)
{
    if (QuazelSettingsNotifier *notifier = m_settings->notifier(key))
        connect(notifier, &QuazelSettingsNotifier::changed, m_ui->renamingBox, update);
}

void SavingViewController::showSettings()
{
    Ui::SavingView &ui = *m_ui;
    // Spin boxes and check boxes signal changes made by code too. Without these blockers a refresh
    // would write values back, and a changed width or height would run resizeSizeTyped and clear a
    // preset just chosen. The blocks last until the function returns.
    const QSignalBlocker b1(ui.renameSwitch), b2(ui.renamePrefix), b3(ui.renameSuffix), b4(ui.renameCounterStart),
        b5(ui.imageFormat), b6(ui.FileNameExt), b7(ui.renameLowercaseExt), b8(ui.resizeSwitch), b9(ui.resizeMode),
        b10(ui.resizeWidth), b11(ui.resizeHeight), b12(ui.filterSmaller), b13(ui.filterLarger), b14(ui.filterFileSmall),
        b15(ui.filterFileLarge), b16(ui.sizeUnits);
    ui.renameSwitch->setChecked(m_settings->renameFilesNumerically());
    m_tokens->setObjects(m_settings->renamePattern());
    // Text that already matches is left alone, since setText moves the cursor to the end and would
    // disturb someone typing in the middle of the field.
    if (ui.renamePrefix->text() != m_settings->renamePrefix())
        ui.renamePrefix->setText(m_settings->renamePrefix());
    if (ui.renameSuffix->text() != m_settings->renameSuffix())
        ui.renameSuffix->setText(m_settings->renameSuffix());
    ui.renameCounterStart->setValue(int(m_settings->renameCounterStart()));
    ui.imageFormat->setCurrentText(m_settings->imageFormat());
    if (ui.FileNameExt->text() != m_settings->renameExt())
        ui.FileNameExt->setText(m_settings->renameExt());
    ui.renameLowercaseExt->setChecked(m_settings->renameLowercaseExt());
    ui.exampleFileName->setText(exampleFileName());

    ui.resizeSwitch->setChecked(m_settings->resizingPictures());
    // A stored type outside 0 to 5 is shown as the nearest valid mode; the setting itself is not
    // changed.
    ui.resizeMode->setCurrentIndex(std::clamp(int(m_settings->resizeType()), 0, 5));
    ui.resizeWidth->setValue(int(m_settings->resizingWidth()));
    ui.resizeHeight->setValue(int(m_settings->resizingHeight()));
    setUnitLabels(m_settings->resizeType() >= 3 ? tr("%") : tr("px"));

    ui.filterSmaller->setChecked(m_settings->filterFileSizeSmaller());
    ui.filterLarger->setChecked(m_settings->filterFileSizeLarge());
    ui.filterFileSmall->setValue(double(m_settings->filterFileSmall()));
    ui.filterFileLarge->setValue(double(m_settings->filterFileLarge()));
    // A unit that is not in the table gives -1 and is shown as entry 1, the factor 1024, without
    // changing the setting.
    const int unitIndex = int(unitFactors().indexOf(quint32(m_settings->units())));
    ui.sizeUnits->setCurrentIndex(unitIndex >= 0 ? unitIndex : 1);
}

void SavingViewController::connectControls()
{
    Ui::SavingView &ui = *m_ui;
    QuazelGBSettings *s = m_settings;

    // Controls to settings.
    connect(ui.renameSwitch, &QCheckBox::toggled, this, [s](bool on) { s->setRenameFilesNumerically(on); });
    connect(ui.renamePrefix, &QLineEdit::textEdited, this, [s](const QString &text) { s->setRenamePrefix(text); });
    connect(ui.renameSuffix, &QLineEdit::textEdited, this, [s](const QString &text) { s->setRenameSuffix(text); });
    connect(ui.renameCounterStart, &QSpinBox::valueChanged, this, [s](int value) { s->setRenameCounterStart(value); });
    // The format is stored first, because extChanged then asks the settings for the extension that
    // goes with it.
    connect(ui.imageFormat, &QComboBox::textActivated, this, [this, s](const QString &format) {
        s->setImageFormat(format);
        extChanged();
    });
    // The typed text is stored before the check, so an empty extension stays in the settings when
    // the warning is answered with "OK".
    connect(ui.FileNameExt, &QLineEdit::textEdited, this, [this, s](const QString &text) {
        s->setRenameExt(text);
        extensionTextDidChange();
    });
    connect(ui.renameLowercaseExt, &QCheckBox::toggled, this, [s](bool on) { s->setRenameLowercaseExt(on); });
    connect(m_tokens, &TokenEditor::objectsChanged, this, &SavingViewController::tokensTextDidChange);

    connect(ui.resizeSwitch, &QCheckBox::toggled, this, [s](bool on) { s->setResizingPictures(on); });
    connect(ui.resizeMode, &QComboBox::activated, this, [this, s](int index) {
        const int mode = m_ui->resizeMode->itemData(index).toInt();
        s->setResizeType(qint16(mode));
        resizeOptionsChanged(mode);
    });
    connect(ui.resizeWidth, &QSpinBox::valueChanged, this, [this, s](int value) {
        s->setResizingWidth(quint32(value));
        resizeSizeTyped();
    });
    connect(ui.resizeHeight, &QSpinBox::valueChanged, this, [this, s](int value) {
        s->setResizingHeight(quint32(value));
        resizeSizeTyped();
    });
    connect(ui.resizePresets, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            resizeTemplateChanged(m_ui->resizePresets->itemText(index));
    });
    connect(ui.socialMediaSizes, &QPushButton::clicked, this, &SavingViewController::socalMediaSizeRef);

    connect(ui.filterSmaller, &QCheckBox::toggled, this, [s](bool on) { s->setFilterFileSizeSmaller(on); });
    connect(ui.filterLarger, &QCheckBox::toggled, this, [s](bool on) { s->setFilterFileSizeLarge(on); });
    connect(ui.filterFileSmall, &QDoubleSpinBox::valueChanged, this, [s](double value) { s->setFilterFileSmall(quint64(value)); });
    connect(ui.filterFileLarge, &QDoubleSpinBox::valueChanged, this, [s](double value) { s->setFilterFileLarge(quint64(value)); });
    // The new unit is stored first: unitsChanged reads it from the settings and finds the old one
    // in m_oldUnit.
    connect(ui.sizeUnits, &QComboBox::activated, this, [this, s](int index) {
        s->setUnits(float(m_ui->sizeUnits->itemData(index).toUInt()));
        unitsChanged();
    });

    // Settings to controls.
    for (const char *key : {"renameFilesNumerically", "renamePattern", "renamePrefix", "renameSuffix", "renameCounterStart",
                            "imageFormat", "renameExt", "renameLowercaseExt", "exampleFileName", "resizingPictures",
                            "resizeType", "resizingWidth", "resizingHeight", "filterFileSizeSmaller", "filterFileSizeLarge",
                            "filterFileSmall", "filterFileLarge", "units"}) {
        // Each key refreshes the whole set of controls, because some depend on several settings:
        // the example name, for one, is composed from the pattern, prefix, suffix and extension.
        follow(QString::fromLatin1(key), [this] { showSettings(); });
    }
}

void SavingViewController::setUnitLabels(const QString &text)
{
    m_ui->resizeWidthUnits->setText(text);
    m_ui->resizeHeightUnits->setText(text);
}

// ---- Extension and rename pattern -------------------------------------------------------------------------------

void SavingViewController::extensionTextDidChange()
{
    if (!m_ui->FileNameExt->text().isEmpty())
        return;
    ui::AlertRequest alert;
    alert.style = ui::AlertStyle::Warning;
    alert.message = extensionWarningTitle();
    alert.informativeText = extensionWarningMessage();
    alert.buttons = {tr("Reset to Default"), tr("OK")};
    alert.defaultButton = 0;
    // Escape leaves the extension as typed, as "OK" does.
    alert.escapeButton = 1;
    // runAlert answers with the index of the pressed button, so 0 is the reset. setText does not
    // raise textEdited, so filling the field cannot start this handler again.
    if (ui::runAlert(alert) == 0) {
        m_settings->setRenameExt(m_settings->fileFormatTypeExt());
        m_ui->FileNameExt->setText(m_settings->renameExt());
    }
}

void SavingViewController::tokensTextDidChange()
{
    QStringList pattern = m_tokens->objects();
    // Emptiness is tested first because last() needs at least one entry. While an alert is up, a
    // nested change skips this block and is stored as it stands. A pattern of "File Name" and
    // "Counter" gains "File Ext." as its third entry.
    if (!m_inAlert && (pattern.isEmpty() || pattern.last() != kFileExt)) {
        m_inAlert = true;
        ui::showNotice(ui::AlertStyle::Warning, extensionWarningTitle(), extensionWarningMessage(), tr("OK"));
        // The current list: edits made while the alert was up count.
        pattern = m_tokens->objects();
        if (pattern.contains(kFileExt))
            pattern.removeLast();
        else
            pattern.append(kFileExt);
        // m_inAlert is still set here, so a change reported by setObjects cannot raise a second
        // alert.
        m_tokens->setObjects(pattern);
        m_inAlert = false;
    }
    m_settings->setRenamePattern(pattern);
}

void SavingViewController::extChanged()
{
    m_settings->setRenameExt(m_settings->fileFormatTypeExt());
}

QStringList SavingViewController::patternForTemplate(const QString &title)
{
    // The outer brackets go first, so a title must begin with "<" and end with ">". "<File
    // Name>-<Counter>.<File Ext.>" becomes "File Name>-<Counter>.<File Ext.", and once each "<" is
    // a ">" too, the split gives "File Name", "-", "Counter", "." and "File Ext.".
    QString text = title.mid(1, title.size() - 2);
    // Two adjacent tokens would otherwise leave an empty entry between them: "A><B" becomes "A>B",
    // which splits into "A" and "B".
    text.replace(QStringLiteral("><"), QStringLiteral(">"));
    text.replace(QLatin1Char('<'), QLatin1Char('>'));
    return text.split(QLatin1Char('>'));
}

void SavingViewController::renameTemplate(const QString &title)
{
    const QStringList pattern = patternForTemplate(title);
    m_settings->setRenamePattern(pattern);
    m_tokens->setObjects(pattern);
}

// ---- Units ------------------------------------------------------------------------------------------------------

void SavingViewController::unitsChanged()
{
    // The byte value of each limit, divided by the new unit in whole numbers.
    const quint64 newUnit = std::max<quint64>(1, quint64(m_settings->units()));
    // Both units are raised to at least 1, so a stored unit of 0 cannot cause a division by zero.
    const quint64 oldUnit = std::max<quint64>(1, m_oldUnit);
    // Multiplying before dividing keeps the ratio from vanishing: 2048 in units of 1024 becomes
    // 2048 * 1024 / 1048576 = 2 in units of 1048576. A remainder is dropped, so 1500 becomes 1,
    // and converting back gives 1024.
    m_settings->setFilterFileSmall(m_settings->filterFileSmall() * oldUnit / newUnit);
    m_settings->setFilterFileLarge(m_settings->filterFileLarge() * oldUnit / newUnit);
    // Updated last, as both conversions need the unit the stored numbers were in.
    m_oldUnit = quint32(m_settings->units());
}

// ---- Resizing ---------------------------------------------------------------------------------------------------

void SavingViewController::resizeSizeTyped()
{
    // A size entered by hand is no longer the preset's. setCurrentIndex does not raise activated,
    // so no preset is applied by this.
    m_ui->resizePresets->setCurrentIndex(0);
}

void SavingViewController::resizeOptionsChanged(int mode)
{
    // In the pixel modes a value up to 99 is taken for a leftover percentage and gets a default,
    // each side by itself: 50 by 800 becomes 1024 by 800.
    if (mode <= 2) {
        setUnitLabels(tr("px"));
        if (m_settings->resizingWidth() <= 99)
            m_settings->setResizingWidth(1024);
        if (m_settings->resizingHeight() <= 99)
            m_settings->setResizingHeight(768);
        return;
    }
    m_ui->resizePresets->setCurrentIndex(0);
    setUnitLabels(tr("%"));
    // The reverse test replaces values above 100 by 50; exactly 100 survives a switch in either
    // direction.
    if (m_settings->resizingWidth() >= 101)
        m_settings->setResizingWidth(50);
    if (m_settings->resizingHeight() >= 101)
        m_settings->setResizingHeight(50);
}

void SavingViewController::resizeTemplateChanged(const QString &title)
{
    const QStringList parts = title.split(QLatin1Char('-'));
    if (parts.first() == title)
        return;
    // "1080 x 1080 - Square" has "1080 x 1080 " before its dash, which splits into "1080" and
    // "1080 "; the trailing space is why the sides are trimmed before conversion.
    const QStringList size = parts.first().split(QStringLiteral(" x "));
    if (size.size() != 2) {
        QZ_LOG(lcShell) << QStringLiteral("bad item: %1").arg(title);
        return;
    }
    const quint32 width = size.at(0).trimmed().toUInt();
    const quint32 height = size.at(1).trimmed().toUInt();
    QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("resizeTemplateChanged: new size:%1 x %2").arg(width).arg(height);
    const int mode = m_settings->resizeType();
    m_settings->setResizingWidth(width);
    m_settings->setResizingHeight(height);
    // A side of 100 or more is taken for pixels, so percent mode 3, 4 or 5 moves to its pixel
    // counterpart 0, 1 or 2. With both sides under 100 the numbers stay percentages and the mode
    // is kept.
    if (mode >= 3 && (width >= 100 || height >= 100)) {
        m_settings->setResizeType(qint16(mode - 3));
        setUnitLabels(tr("px"));
    }
}

void SavingViewController::socalMediaSizeRef()
{
    const QString address = BundleInfo::text(QStringLiteral("QZSocialMediaSizesURL"));
    const QUrl url(address, QUrl::StrictMode);
    // Strict parsing rejects malformed addresses, and one without a scheme is refused because the
    // desktop could not tell what should open it.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("bad Help URL: %1").arg(address);
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace qz::shell
