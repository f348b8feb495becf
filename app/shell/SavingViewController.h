#pragma once

// The output settings view: how output files are named (the rename pattern in a token editor, the
// extension, rename templates, prefix, suffix, counter start) and resized (mode, width and height
// with their unit labels, presets), and the input filter's file-size limits, whose values it keeps
// in bytes when their unit changes. The controls follow the settings and write them back (groups
// "renaming" and "resizing", and the filter's limits and unit); this controller adds the token
// vocabulary, the warnings about a missing extension, template and preset parsing and the unit
// switching. Main thread only.
//
// The view comes in three parts, each placed on its page: renamingView(), resizingView() and
// sizeLimitsView().

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qz {
class QuazelGBSettings;
}

namespace Ui {
class SavingView;
}

namespace qz::shell {

class TokenEditor;

class SavingViewController : public QObject
{
    Q_OBJECT

public:
    explicit SavingViewController(QObject *parent = nullptr);
    ~SavingViewController() override;

    QWidget *renamingView() const;
    QWidget *resizingView() const;
    QWidget *sizeLimitsView() const;

    // Fills tokenItems, takes the unit of the limits and connects the controls.
    void awakeFromNib();

    const QStringList &tokenItems() const { return m_tokenItems; }
    quint32 oldUnit() const { return m_oldUnit; }
    bool inAlert() const { return m_inAlert; }

    // ---- The view's actions ----------------------------------------------------------------------
    // A text change of the extension field or the token editor (no other sender acts).
    void extensionTextDidChange();
    void tokensTextDidChange();
    // The output format changed: the extension follows it.
    void extChanged();
    // The size unit of the filter limits changed: the limits keep their byte values.
    void unitsChanged();
    // Replaces the rename pattern by the template of a title ("<File Name>-<Counter>.<File Ext.>").
    void renameTemplate(const QString &title);
    static QStringList patternForTemplate(const QString &title);
    // The "Example:" line: the name a run over the current input list gives its first output, for a
    // picture "IMG_1234.JPG", with the current renaming settings. The counter is as wide as that
    // run's last number.
    QString exampleFileName() const;
    // The number of inputs a run would cover now (the main window's input list; below 1 counts as
    // one picture): the example follows it.
    void setInputCount(qint64 count);
    // A resize mode was chosen (0-2 pixels, 3-5 percent).
    void resizeOptionsChanged(int mode);
    // A width or height was typed.
    void resizeSizeTyped();
    // A preset was chosen ("1080 x 1080 - Square").
    void resizeTemplateChanged(const QString &title);
    // Opens the page of social-media image sizes.
    void socalMediaSizeRef();

    // ---- Controls (for the window and tests) -----------------------------------------------------------
    TokenEditor *renameTokens() const { return m_tokens; }
    QLineEdit *fileNameExt() const;
    QComboBox *resizePresets() const;
    QComboBox *resizeMode() const;
    QComboBox *sizeUnits() const;
    QLabel *resizeWidthUnits() const;
    QLabel *resizeHeightUnits() const;
    QList<QAction *> renameTemplateActions() const;

    // The unit factors of the size-unit menu, in its order.
    static const QList<quint32> &unitFactors();

private:
    void connectControls();
    void showSettings();
    void setUnitLabels(const QString &text);
    void follow(const QString &key, std::function<void()> update);
    void loadTemplates();

    QuazelGBSettings *m_settings = nullptr;
    std::unique_ptr<QWidget> m_view;
    std::unique_ptr<Ui::SavingView> m_ui;
    TokenEditor *m_tokens = nullptr;
    QStringList m_tokenItems;
    quint32 m_oldUnit = 0;
    qint64 m_inputCount = 1;
    bool m_inAlert = false;
    bool m_awake = false;
};

} // namespace qz::shell
