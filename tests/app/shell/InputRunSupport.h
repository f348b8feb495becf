#pragma once

// What the input-list and batch-start tests share: a controller on a clean preference domain,
// folders of small pictures made with ImageMagick, exiftool, a red text watermark selected in the
// list, and an IPTC/XMP panel that keeps its list in memory.

#include "app/shell/MainViewController.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/ScriptedInteraction.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qz::test {

// An IPTC/XMP panel without widgets: its list, and the set files it was asked to load.
class MemoryIptcPanel final : public qz::IPTCItemsListController
{
public:
    QList<qz::IPTCItem> IPTCItemsList() const override { return items; }
    void loadIPTCList() override {}
    void saveIPTC() override {}
    void startObserving() override {}
    bool loadqzlkMetaSet(const QString &path) override;

    QList<qz::IPTCItem> items;
    QStringList loadedSets;
};

// Runs ImageMagick's convert or exiftool; a missing tool is a failure naming its package.
bool convertPicture(const QStringList &arguments);
bool exiftool(const QStringList &arguments, QByteArray *out = nullptr);

class InputRunFixture : public ShellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString dir(const QString &name) const;
    // A small JPEG written once and copied under each name, in the order given.
    bool copiesOfOnePicture(const QString &folder, const QStringList &names);
    // Waits until the scan timer ended the scan.
    bool waitForScanEnd(int timeoutMs = 60000);
    // Waits, without taking events, until the scan has found every file: its records wait in the
    // window's queue and its timer has not seen it end. False when it took longer than a minute.
    bool waitForScanIdleWithoutEvents();
    // Adds the watermark to the list and selects it alone.
    void selectWatermark(const QVariantMap &document);
    static QVariantMap redTextWatermark();
    // The red text watermark with a second item of hidden text.
    static QVariantMap redTextWatermarkWithHiddenText(const QString &hidden);
    QStringList outputs() const;
    QStringList recordPaths() const;

    QTemporaryDir tmp;
    ScriptedInteraction user;
    MemoryIptcPanel iptcPanel;
    std::unique_ptr<qz::shell::MainViewController> controller;
};

} // namespace qz::test
