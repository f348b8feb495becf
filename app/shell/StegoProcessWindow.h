#pragma once

// The hidden-text window shown before a run whose watermark hides a text in its outputs: the text
// as it will be embedded (read only, plain text), a pass phrase field and two buttons. Proceed is
// refused while the pass phrase holds 1 to 4 characters (two beeps and a status text through the
// refusal handler); an empty pass phrase or one of 5 characters or more closes the window accepted.
// Abort closes it rejected. run() shows it application-modal and answers whether it was accepted.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qz::shell {

class StegoProcessWindow : public QDialog
{
    Q_OBJECT

public:
    explicit StegoProcessWindow(QWidget *parent = nullptr);

    // The text hidden in the outputs made plain ASCII: "Œ" "œ" "Đ" "đ" become "OE" "oe" "D" "d",
    // then compatibility composition, then letters lose their accents and whatever is still not
    // ASCII is dropped ("café" gives "cafe").
    static QString asciiFolded(const QString &text);

    void setStegoText(const QString &text);
    QString stegoText() const;
    QString passPhrase() const;
    // Called when a too short pass phrase is refused, between the two beeps.
    void setRefusalHandler(std::function<void()> handler) { m_refused = std::move(handler); }

    // Shows the window with an empty pass phrase; true when the user proceeded.
    bool run();

    void stegoProceed();
    void stegoAbort();

    QPlainTextEdit *stegoProcessText() const { return m_text; }
    QLineEdit *stegoProcessPassword() const { return m_password; }
    QPushButton *proceedButton() const { return m_proceed; }
    QPushButton *abortButton() const { return m_abort; }

private:
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_proceed = nullptr;
    QPushButton *m_abort = nullptr;
    std::function<void()> m_refused;
};

} // namespace qz::shell
