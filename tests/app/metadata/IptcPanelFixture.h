#pragma once

// A fresh IPTC/XMP panel per test: no stored preferences, the field set and debug bits at zero,
// a scripted user (for beeps) and a temporary folder for files.

#include "app/metadata/IPTCViewController.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace qz::test {

class IptcPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the settings object and the preferences read so far, as a new launch would.
    static void restartSettings();
    static void setItemsListSet(qint64 listSet);

    QString file(const QString &name) const { return tmp.filePath(name); }
    // The row of the first item with the key, or -1.
    int rowOf(const QString &key) const;
    IPTCItem item(const QString &key) const;
    // A list of items made from (key, value, enabled) triples, without field-set completion.
    static QList<IPTCItem> items(const QList<std::tuple<QString, QString, qint64>> &entries);

    QTemporaryDir tmp;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<IPTCViewController> panel;
};

} // namespace qz::test
