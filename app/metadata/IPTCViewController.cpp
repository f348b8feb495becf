// The IPTC/XMP panel: its widgets, the list and its storage, the field-set rule and the table's
// answers. The set files and imports are in IPTCViewControllerFiles.cpp.

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/IPTCViewController.h"

#include "app/metadata/IPTCCompletion.h"
#include "app/metadata/IPTCItemsTableModel.h"
#include "app/metadata/IPTCValueDelegate.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/plist/PreferenceStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace qz;

namespace qz {

IPTCViewController::IPTCViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("iptcPanel"));
    // The panel's diagnostics follow the metadata bit as it is when the panel wakes.
    m_debug = debugOn(DebugMetadata);
    buildInterface();
}

// The model and the delegate are children of the panel, not of the table, so they outlive this
// deletion and go later with the panel's remaining children.
IPTCViewController::~IPTCViewController()
{
    // The table asks the panel for cells while it goes away (hiding lays it out again): it must
    // go before the list does.
    delete m_table;
    m_table = nullptr;
}

void IPTCViewController::buildInterface()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *intro = new QLabel(tr("Tick the IPTC/XMP fields to embed in every output image and type their values."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Both take the panel as parent and as the source of their answers; the view's setters below
    // do not take ownership of them.
    m_model = new IPTCItemsTableModel(this);
    m_delegate = new IPTCValueDelegate(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("iptcTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Any key press starts an edit, but only in the value column, as the model marks no other
    // column editable.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *header = m_table->horizontalHeader();
    // A resize mode for a single section needs that section to exist, so the model has to be set
    // on the table before this.
    header->setSectionResizeMode(ColumnEnabled, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColumnTitle, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColumnValue, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);

    auto *buttons = new QHBoxLayout;
    m_importButton = new QPushButton(tr("Import…"), this);
    m_importButton->setObjectName(QStringLiteral("iptcImport"));
    m_importButton->setToolTip(tr("Read the fields from a metadata set, a metadata preset or the IPTC data of an image"));
    m_exportButton = new QPushButton(tr("Export…"), this);
    m_exportButton->setObjectName(QStringLiteral("iptcExport"));
    m_exportButton->setToolTip(tr("Save the fields and their values as a metadata set file"));
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_importButton, &QPushButton::clicked, this, [this] { ITPCimport(m_importButton); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { ITPCexport(m_exportButton); });
}

// ---- The list and its storage ----

void IPTCViewController::setIPTCItemsList(const QList<IPTCItem> &items)
{
    m_items = items;
    // From here on a change of the field-set setting is applied to the list; itemsListSetChanged
    // ignores changes while no list has been set.
    m_hasList = true;
    reloadTable();
}

// A failed synchronisation is only logged, and the store is still asked for the value. Anything
// but a list leaves "stored" empty, which the overload below turns into the default list.
void IPTCViewController::loadIPTCList()
{
    PreferenceStore &store = PreferenceStore::application();
    QString error;
    if (!store.synchronize(&error))
        QZ_LOG(lcAppMetadata) << QStringLiteral("loadIPTCList: the preferences cannot be read: %1").arg(error);
    std::optional<QVariantList> stored;
    const QVariant value = store.value(kPrefsIPTCItemsList);
    if (value.typeId() == QMetaType::QVariantList) {
        stored = value.toList();
    } else {
        // A value of the wrong type is logged in any case, while a missing one is normal on a
        // first run and is mentioned only with diagnostics on.
        if (value.isValid())
            QZ_LOG(lcAppMetadata) << QStringLiteral("The stored IPTC items are no list; the default list is used");
        else if (m_debug)
            QZ_LOG(lcAppMetadata) << QStringLiteral("no saved IPTC items");
    }
    loadIPTCList(stored);
}

void IPTCViewController::loadIPTCList(const std::optional<QVariantList> &dictionaries)
{
    m_items = IPTCItem::copyIPTCList(dictionaries);
    m_hasList = true;
    if (m_debug)
        QZ_LOG(lcAppMetadata) << QStringLiteral("loadIPTCList %1").arg(m_items.size());
    reloadTable();
}

void IPTCViewController::saveIPTC()
{
    // Text in an open editor is not yet in m_items; it has to be committed before the items are
    // turned into dictionaries, or the saved list would lack it.
    endEditing();
    PreferenceStore &store = PreferenceStore::application();
    QString error;
    // Read the file first, so that the write keeps what is stored there.
    if (!store.isLoaded() && !store.load(&error))
        QZ_LOG(lcAppMetadata) << QStringLiteral("saveIPTC: the preferences could not be read: %1").arg(error);
    store.setValue(kPrefsIPTCItemsList, IPTCItem::dictionaryArrayForIPTCItems(m_items));
    if (!store.synchronize(&error))
        QZ_LOG(lcAppMetadata) << QStringLiteral("saveIPTC: the IPTC items could not be stored: %1").arg(error);
}

void IPTCViewController::endEditing()
{
    // The commit runs through the delegate and the model into setObjectValue, so m_items holds the
    // text when this returns.
    m_delegate->commitActiveEditor();
}

void IPTCViewController::startObserving()
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    QuazelSettingsNotifier *notifier = settings->notifier(QStringLiteral("mIPTCItemsListSet"));
    QZ_ASSERT(notifier, return);
    // The unique connection lets this be called repeatedly without applying the rule several times
    // per change; it works only with a member function as the slot, not with a lambda.
    connect(notifier, &QuazelSettingsNotifier::changed, this, &IPTCViewController::itemsListSetChanged,
            Qt::UniqueConnection);
    m_observing = true;
}

void IPTCViewController::itemsListSetChanged()
{
    if (!m_hasList)
        return;
    // The setting is unsigned; the rule compares it as a signed number.
    const qint64 listSet = qint64(QuazelGBSettings::sharedInstance()->mIPTCItemsListSet());
    // The rule changes the list in place and may add or remove rows, so the whole table is
    // reloaded afterwards.
    IPTCItem::applyItemsListSet(m_items, listSet);
    reloadTable();
}

void IPTCViewController::applySetRuleAfterImport()
{
    // The field-set rule without its basic step: an import never brings back a removed basic field.
    const qint64 listSet = qint64(QuazelGBSettings::sharedInstance()->mIPTCItemsListSet());
    // Below 1 both extra sets are removed. With 1 the basic-plus items are added and the extended
    // ones removed, with 2 both sets are added, and a value above 2 acts like 1.
    if (listSet < 1) {
        IPTCItem::removeBasicPlusItems(m_items);
        IPTCItem::removeExtendedItems(m_items);
    } else {
        IPTCItem::addBasicPlusItems(m_items);
        if (listSet == 2)
            IPTCItem::addExtendedItems(m_items);
        else
            IPTCItem::removeExtendedItems(m_items);
    }
    reloadTable();
}

void IPTCViewController::reloadTable()
{
    m_model->reload();
}

// ---- Table answers ----

QVariant IPTCViewController::objectValue(int column, int row) const
{
    // The panel answers a stale row with a visible text instead of reading beyond the list.
    if (row < 0 || row >= m_items.size()) {
        if (m_debug)
            QZ_LOG(lcAppMetadata) << QStringLiteral("%1 - N/A").arg(row);
        return QStringLiteral("N/A");
    }
    const IPTCItem &item = m_items.at(row);
    switch (column) {
    case ColumnEnabled:
        // An absent flag is passed on as an invalid variant, distinct from 0; setObjectValue maps
        // an invalid variant back to an absent flag.
        return item.IPTCEnabled() ? QVariant(*item.IPTCEnabled()) : QVariant();
    case ColumnTitle:
        // A title "City" shows as "City:", and an item without a title shows just the colon.
        return QStringLiteral("%1:").arg(item.IPTCTitle().value_or(QString()));
    case ColumnValue:
        // A missing value and an empty one look alike here, and the delegate paints the
        // placeholder for both.
        return item.IPTCvalue().value_or(QString());
    default:
        break;
    }
    QZ_LOG(lcAppMetadata) << QStringLiteral("IPTC Table error %1").arg(column);
    return QStringLiteral("N/A");
}

// Stores the edit without telling the view: the model emits dataChanged after its own calls, so
// other callers have to reload the table themselves.
void IPTCViewController::setObjectValue(const QVariant &value, int column, int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    IPTCItem &item = m_items[row];
    if (column == ColumnEnabled) {
        if (value.isValid())
            item.setIPTCEnabled(value.toLongLong());
        else
            item.setIPTCEnabled(std::nullopt);
    } else if (column == ColumnValue) {
        item.setIPTCvalue(value.toString());
    }
}

std::optional<QColor> IPTCViewController::titleColor(int row) const
{
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    const QString key = m_items.at(row).IPTCcoreKey();
    // The basic-plus set is tested first, so a key found in both sets would be blue.
    if (IPTCItem::arrayOfBasicPlusItems().contains(key))
        return QColor::fromRgbF(0, 0, 0.75, 1);
    if (IPTCItem::arrayOfExtendedCorpItems().contains(key))
        return QColor::fromRgbF(0, 0.5, 0, 1);
    return std::nullopt;
}

QString IPTCViewController::placeholder(int row) const
{
    if (row < 0 || row >= m_items.size())
        return QString();
    // The general text stands in only when the key has no placeholder of its own; the same text
    // serves the painted cell and the open editor.
    return IPTCItem::loadPlaceHolderTextForIPTCItem(m_items.at(row).IPTCcoreKey()).value_or(tr("Enter text..."));
}

QString IPTCViewController::toolTip(int row) const
{
    if (row < 0 || row >= m_items.size())
        return QString();
    // The help depends on the row alone, so each column of a row shows the same tool tip.
    return IPTCItem::loadHelpTextForIPTCItem(m_items.at(row).IPTCcoreKey()).value_or(QString());
}

bool IPTCViewController::shouldEditTableColumn(int column, int row) const
{
    // The model's flags() asks this for every cell, and its answer decides whether the view opens
    // an editor.
    return column == ColumnValue && row >= 0 && row < m_items.size();
}

void IPTCViewController::beginEditingValue(int row)
{
    if (row < 0 || row >= m_items.size()) {
        // Without this the candidates of the previously edited row would be offered for a row that
        // does not exist.
        m_autoFillList.clear();
        return;
    }
    // The candidates are fixed for the whole edit. A country entered in another row therefore
    // affects the state and city suggestions from the next edit on.
    m_autoFillList = completionCandidates(m_items.at(row).IPTCcoreKey(), QDate::currentDate());
}

// The lookup goes by key, not by row. The date is a parameter, so the answer does not depend on
// the clock, and the tests below run from the location fields to the fixed lists.
QStringList IPTCViewController::completionCandidates(const QString &key, const QDate &today) const
{
    if (key == kCGImagePropertyIPTCCountryPrimaryLocationName)
        return iptc::completionResource(QStringLiteral("DefaultCountries")).value_or(QStringList());
    if (key == kCGImagePropertyIPTCProvinceState || key == kCGImagePropertyIPTCCity) {
        // The country is the value of the list's country field.
        const qsizetype countryIndex = IPTCItem::indexOfKey(kCGImagePropertyIPTCCountryPrimaryLocationName, m_items);
        // Without a country field, or with an empty one, the country is an empty text, which
        // matches no shipped country and so leads to the default list. With "Switzerland" typed
        // there, a city row asks for that country's own cities first.
        const QString country = countryIndex >= 0 ? m_items.at(countryIndex).IPTCvalue().value_or(QString()) : QString();
        const QString kind = key == kCGImagePropertyIPTCCity ? QStringLiteral("Cities") : QStringLiteral("States");
        return iptc::regionalCompletionList(country, kind).value_or(QStringList());
    }
    if (key == kCGImagePropertyIPTCCopyrightNotice)
        return {tr("© %1 All Rights Reserved").arg(today.year()), tr("© All Rights Reserved")};
    if (key == kCGImagePropertyIPTCReleaseDate || key == kCGImagePropertyIPTCReferenceDate
        || key == kCGImagePropertyIPTCDateCreated) {
        // Month and day are padded to two digits in base 10, so month 3 and day 5 give "03" and
        // "05". Each arg() fills the lowest numbered place still open, so the order of the calls
        // has to be year, month, day.
        return {tr("%1-%2-%3")
                    .arg(today.year())
                    .arg(today.month(), 2, 10, QLatin1Char('0'))
                    .arg(today.day(), 2, 10, QLatin1Char('0'))};
    }
    if (key == kCGImagePropertyIPTCStarRating) {
        return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    }
    if (key == kCGImagePropertyIPTCObjectAttributeReference)
        return IPTCItem::genderQuickText();
    // Keys without suggestions end here. The empty list keeps the pop-up closed, and the value can
    // still be typed freely.
    QZ_LOG(lcAppMetadata) << QStringLiteral("rowItem.IPTCcoreKey %1").arg(key);
    return {};
}

QStringList IPTCViewController::completions(const QString &partialWord) const
{
    // Depends on beginEditingValue having run for the row being edited; the delegate calls this
    // for each keystroke and for the completion key.
    return iptc::completionsForPartialWord(m_autoFillList, partialWord);
}

} // namespace qz
