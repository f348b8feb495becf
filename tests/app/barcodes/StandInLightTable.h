/*
 * Takes the editor's place for the barcode panels and keeps what they hand over for the tests to
 * inspect. The panels reach it through the LightTableEditor interface: addMark() stores a call in
 * added, loadupImageMenuItems() counts, and the remaining overrides do nothing or return fixed
 * values. The two buttons serve as the tools from which a popover opens.
 */
#pragma once

// A stand-in light-table editor window for the barcode panels: a plain window with a toolbar
// button per barcode tool that records what the panels ask of it.

#include "app/editors/LightTableEditor.h"

#include <QToolButton>
#include <QWidget>

namespace qz::test {

class StandInLightTable : public QWidget, public editors::LightTableEditor
{
public:
    // One addMark() call, with its arguments as received.
    struct Mark {
        QVariantList marks;
        QVariantMap settings;
    };

    StandInLightTable()
    {
        // Qt needs the "[*]" in the title to show the modified state that the panels set on the
        // window.
        setWindowTitle(QStringLiteral("Light table[*]"));
        resize(900, 600);
        qrTool = new QToolButton(this);
        qrTool->setText(QStringLiteral("QR"));
        // The tags differ so that a test can tell which tool a popover belongs to; the QR test
        // expects 11.
        qrTool->setProperty("tag", 11);
        // Near the bottom of the 600-high window, which leaves room for a popover above.
        qrTool->move(20, 560);
        isbnTool = new QToolButton(this);
        isbnTool->setText(QStringLiteral("ISBN"));
        isbnTool->setProperty("tag", 12);
        isbnTool->move(80, 560);
    }

    QToolButton *qrTool = nullptr;
    QToolButton *isbnTool = nullptr;
    QList<Mark> added;
    int imageMenuLoads = 0;

    QWidget *editorWindow() override { return this; }
    void editWatermarkUID(const QString &) override {}
    QString activeWkUID() const override { return QString(); }
    QString watermarkName() const override { return QString(); }
    void setWatermarkName(const QString &) override {}
    QString windowTitleForDocumentDisplayName(const QString &name) const override { return name; }
    QVariantMap getCurrentEditorWatermark() const override { return QVariantMap(); }
    void saveWatermarkNoClose(QObject *) override {}
    QString currentImagePath() const override { return QString(); }
    qint64 inputIndex() const override { return 0; }
    QList<qint64> selectedItemIndexes() const override { return {}; }
    void setSelectedItemsValue(const QString &, const QVariant &) override {}
    void addMark(const QVariantList &marks, const QVariantMap &settings) override { added.append({marks, settings}); }
    QVariantMap itemSettingsDefaults() const override
    {
        // An opacity other than the 1.0 the panels insert with, so that a test can tell a default
        // from a value the panel set.
        return QVariantMap{{QStringLiteral("opacity"), 0.5}, {QStringLiteral("blendMode"), qint64(0)}};
    }
    void loadupImageMenuItems() override { ++imageMenuLoads; }
    void newTextWatermark(QAction *) override {}
    void newGraphicWatermark(QAction *) override {}
    void revealFolder(QAction *) override {}
    void selectedQRCode(QWidget *) override {}
    void selectedISBNCode(QWidget *) override {}
};

} // namespace qz::test
