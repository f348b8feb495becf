/*
 * Gives each panel test the same start: the stored preference file is removed, the settings read
 * so far are forgotten and the field set is put to 0, and then the panel is built, so it begins
 * under those settings. TearDown drops the panel before it resets the settings. The lookups ask
 * the panel for its current list at each call, so their answers hold for that moment.
 */
#include "tests/app/metadata/IptcPanelFixture.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QFile>

namespace qz::test {

void IptcPanelFixture::restartSettings()
{
    QuazelGBSettings::destroySharedInstance();
    PreferenceStore::application().reset();
}

void IptcPanelFixture::setItemsListSet(qint64 listSet)
{
    QuazelGBSettings::sharedInstance()->setMIPTCItemsListSet(quint64(listSet));
}

void IptcPanelFixture::SetUp()
{
    ASSERT_TRUE(tmp.isValid());
    setDebugLevel(0);
    QFile::remove(PreferenceStore::pathForDomain(PreferenceStore::applicationDomain()));
    restartSettings();
    setItemsListSet(0);
    user = std::make_unique<ScriptedInteraction>();
    panel = std::make_unique<IPTCViewController>();
}

void IptcPanelFixture::TearDown()
{
    panel.reset();
    user.reset();
    restartSettings();
    setDebugLevel(0);
}

int IptcPanelFixture::rowOf(const QString &key) const
{
    return int(IPTCItem::indexOfKey(key, panel->IPTCItemsList()));
}

IPTCItem IptcPanelFixture::item(const QString &key) const
{
    const QList<IPTCItem> current = panel->IPTCItemsList();
    const qsizetype index = IPTCItem::indexOfKey(key, current);
    EXPECT_GE(index, 0) << "no item with the key " << key.toStdString();
    // EXPECT_GE does not end the function, so a missing key marks the test as failed and still
    // gives back a default item; at(-1) is never reached.
    return index >= 0 ? current.at(index) : IPTCItem();
}

QList<IPTCItem> IptcPanelFixture::items(const QList<std::tuple<QString, QString, qint64>> &entries)
{
    QList<IPTCItem> list;
    for (const auto &[key, value, enabled] : entries) {
        IPTCItem entry = IPTCItem::initWithTitle(std::nullopt, key, value, std::nullopt, std::nullopt, 64);
        entry.setIPTCEnabled(enabled);
        list.append(entry);
    }
    return list;
}

} // namespace qz::test
