/*
 * Shows the text to be hidden and asks for an optional pass phrase before a run. The caller sets
 * the text, calls run(), which blocks until the window closes, and then reads passPhrase(). Both
 * buttons go through stegoProceed() and stegoAbort(), so the length check stands between the
 * Process button and acceptance.
 */
#include "app/shell/StegoProcessWindow.h"

#include "platform/ui/UserInteraction.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::shell {

namespace {

// Applies only to a phrase that is not empty; a blank one is accepted.
constexpr int kShortestPassPhrase = 5;

} // namespace

StegoProcessWindow::StegoProcessWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Inkveil"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("This text will be hidden in every output image:"), this));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setObjectName(QStringLiteral("stegoProcessText"));
    layout->addWidget(m_text);
    layout->addWidget(new QLabel(tr("Pass phrase (blank for the default, else at least 5 characters):"), this));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setObjectName(QStringLiteral("stegoProcessPassword"));
    layout->addWidget(m_password);
    auto *buttons = new QDialogButtonBox(this);
    m_abort = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_proceed = buttons->addButton(tr("Process"), QDialogButtonBox::AcceptRole);
    // As the default button, Process also answers Return in the pass phrase field, so that path
    // gets the length check too.
    m_proceed->setDefault(true);
    layout->addWidget(buttons);
    // The buttons go through the two actions, never straight to accept() and reject().
    connect(m_proceed, &QPushButton::clicked, this, &StegoProcessWindow::stegoProceed);
    connect(m_abort, &QPushButton::clicked, this, &StegoProcessWindow::stegoAbort);
}

QString StegoProcessWindow::asciiFolded(const QString &text)
{
    QString replaced = text;
    // These four letters have no Unicode decomposition, so without the replacements the ASCII
    // filter below would drop them entirely.
    replaced.replace(QStringLiteral("\u0152"), QStringLiteral("OE"));
    replaced.replace(QStringLiteral("\u0153"), QStringLiteral("oe"));
    replaced.replace(QStringLiteral("\u0110"), QStringLiteral("D"));
    replaced.replace(QStringLiteral("\u0111"), QStringLiteral("d"));
    // Compatibility composition turns forms such as the single "fi" ligature into plain letters.
    // The canonical decomposition after it splits an accented letter into its base and a combining
    // mark; the base passes the filter below and the mark, being above 0x7F, does not.
    const QString composed = replaced.normalized(QString::NormalizationForm_KC);
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    QString ascii;
    ascii.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.unicode() < 0x80)
            ascii.append(c);
    }
    return ascii;
}

void StegoProcessWindow::setStegoText(const QString &text)
{
    // Set as plain text, so markup characters in it are shown as they are.
    m_text->setPlainText(text);
}

QString StegoProcessWindow::stegoText() const
{
    return m_text->toPlainText();
}

QString StegoProcessWindow::passPhrase() const
{
    return m_password->text();
}

// The field is cleared at the start, not at the end: a phrase from an earlier run never carries
// over, yet the one just entered can still be read after this returns.
bool StegoProcessWindow::run()
{
    m_password->clear();
    m_password->setFocus();
    return exec() == QDialog::Accepted;
}

void StegoProcessWindow::stegoProceed()
{
    const qsizetype length = m_password->text().size();
    // Lengths 1 to 4 are refused and the window stays open with the typed phrase kept; 0 and 5 or
    // more go on to accept(). The handler is optional.
    if (length > 0 && length < kShortestPassPhrase) {
        ui::beep();
        if (m_refused)
            m_refused();
        ui::beep();
        return;
    }
    accept();
}

void StegoProcessWindow::stegoAbort()
{
    reject();
}

} // namespace qz::shell
