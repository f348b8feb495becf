#pragma once

// The panel of the slide-show settings window: the six texts of the page, the template pop-up with
// the template texts in its tool tips, buttons that insert characters and a menu that inserts text
// tags into the focused field, and OK and Cancel. The texts reach the preferences only through OK;
// Cancel brings back the stored values.

#include "app/slideshow/HTMLOuputObject.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qz::shell {

class HTMLOuputViewCTRL : public QWidget
{
    Q_OBJECT

public:
    // The tag of the button that inserts a line break.
    static constexpr int kLineBreakTag = -99;
    // Property of a character button that holds its tag.
    static const char *const kTagProperty;

    explicit HTMLOuputViewCTRL(QWidget *parent = nullptr);
    ~HTMLOuputViewCTRL() override;

    // Fills the template pop-up, brings the window to the front, loads the stored settings,
    // selects their template and loads it.
    void viewDidLoad();

    void templateChanged();
    // A character button: its title, or a line break for the tag -99.
    void InsertChar(QAbstractButton *sender);
    // A tag menu item: "<name>", or "<Label+name>" while Alt (the Option key) is held.
    void InsertTag(QAction *sender);
    // The same with the keys held given.
    void insertTagName(const QString &name, Qt::KeyboardModifiers modifiers);
    void OK();
    void Cancel();

    HTMLOuputObject *htmlObjSettings() const { return m_htmlObjSettings.get(); }

    // The controls, for the window's tests.
    QLineEdit *htmlTitle() const { return m_htmlTitle; }
    QLineEdit *htmlOutputFileName() const { return m_htmlOutputFileName; }
    QPlainTextEdit *htmlHeader() const { return m_htmlHeader; }
    QPlainTextEdit *htmlFooter() const { return m_htmlFooter; }
    QLineEdit *htmlObjectCaption() const { return m_htmlObjectCaption; }
    QPlainTextEdit *htmlObjectText() const { return m_htmlObjectText; }
    QComboBox *templatesPOPUP() const { return m_templatesPOPUP; }
    QPushButton *templatePreview() const { return m_templatePreview; }
    QLabel *templateDescription() const { return m_templateDescription; }
    QMenu *tagMenu() const { return m_tagMenu; }
    const QList<QAbstractButton *> &charButtons() const { return m_charButtons; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void buildControls();
    void buildTagMenu();
    void showSettings();
    void takeSettings();
    // Inserts into the focused text widget of the window; a beep when there is none.
    void insertIntoResponder(const QString &text);

    std::unique_ptr<HTMLOuputObject> m_htmlObjSettings;
    QLineEdit *m_htmlTitle = nullptr;
    QLineEdit *m_htmlOutputFileName = nullptr;
    QPlainTextEdit *m_htmlHeader = nullptr;
    QPlainTextEdit *m_htmlFooter = nullptr;
    QLineEdit *m_htmlObjectCaption = nullptr;
    QPlainTextEdit *m_htmlObjectText = nullptr;
    QComboBox *m_templatesPOPUP = nullptr;
    QPushButton *m_templatePreview = nullptr;
    QLabel *m_templateDescription = nullptr;
    QToolButton *m_tagButton = nullptr;
    QMenu *m_tagMenu = nullptr;
    QList<QAbstractButton *> m_charButtons;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointer<QWidget> m_currentResponder;
};

} // namespace qz::shell
