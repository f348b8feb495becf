/*
 * Takes an ISBN from the text field to a barcode picture. Return in the field and both buttons
 * lead to GenerateISBN(), which trims and checks the text, builds the PostScript program and hands
 * it to the base class; the sender's tag decides between preview and insertion. Text that fails
 * the check ends in a log line and an alert, and no picture is made. The view is built in the
 * constructor, as the slots use its controls without null tests.
 */
#include "app/barcodes/bcISBNViewController.h"

#include "app/barcodes/BarcodesLog.h"
#include "engine/settings/PSTemplates.h"
#include "platform/ui/Notice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qz::barcodes {

namespace {

const QString kValidCharacters = QStringLiteral("0123456789-");
// Hyphens count: 1-56592-479-7 has 13 characters and 978-1-56592-479-6 has 17. The lengths 9 and
// 12 admit bare digits without the check digit.
constexpr qsizetype kValidLengths[] = {9, 10, 12, 13, 16, 17};

} // namespace

bcISBNViewController::bcISBNViewController(QObject *parent)
    : bcBaseViewController(parent)
{
    buildView();
    // Works for the controller's whole life, whether or not its popover is open.
    observeWindowClosing();
}

bcISBNViewController::~bcISBNViewController() = default;

void bcISBNViewController::buildView()
{
    QGridLayout *grid = buildCommonControls(QStringLiteral("EditorBarcodeISBN"), tr("ISBN Barcode"),
                                            tr("ISBN, like 978-1-56592-479-6"), 3, QSize(280, 110),
                                            [this](QObject *sender) { showManualISBN(sender); });
    // Return makes a preview and not an insertion, because paramchangedChanged() passes on the
    // button tagged 0.
    connect(m_barcodeText, &QLineEdit::returnPressed, this, [this] { paramchangedChanged(m_barcodeText); });
    grid->addWidget(m_barcodeImage, 2, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(new QLabel(tr("File name:"), m_view), 3, 0);
    grid->addWidget(m_barcodefileName, 3, 1, 1, 2);

    m_preview = new QPushButton(tr("Preview"), m_view);
    m_preview->setObjectName(QStringLiteral("preview"));
    // GenerateISBN() reads this tag from its sender: 1 inserts, other values preview.
    m_preview->setProperty("tag", 0);
    connect(m_preview, &QPushButton::clicked, this, [this] { GenerateISBN(m_preview); });
    m_save = new QPushButton(tr("Insert"), m_view);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setProperty("tag", 1);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { GenerateISBN(m_save); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_processing);
    buttons->addStretch();
    buttons->addWidget(m_preview);
    buttons->addWidget(m_save);
    grid->addLayout(buttons, 4, 0, 1, 3);
}

void bcISBNViewController::selectedISBNCode(QWidget *sender)
{
    togglePopover(sender);
}

bool bcISBNViewController::hasValidCharacters(const QString &text)
{
    // An empty text passes this loop; hasValidLength() is what rejects it.
    for (const QChar c : text) {
        if (!kValidCharacters.contains(c))
            return false;
    }
    return true;
}

bool bcISBNViewController::hasValidLength(const QString &text)
{
    return std::find(std::begin(kValidLengths), std::end(kValidLengths), text.size()) != std::end(kValidLengths);
}

void bcISBNViewController::paramchangedChanged(QObject *sender)
{
    if (sender)
        endEditingInPopover();
    // Cleared before generating, so that a rejected text doesn't stand next to the picture of the
    // previous one.
    m_barcodeImage->clear();
    // The text goes in as typed for now; GenerateISBN() replaces it with the trimmed one when it
    // is valid.
    m_barcodefileName->setText(m_barcodeText->text());
    GenerateISBN(m_preview);
}

void bcISBNViewController::GenerateISBN(QObject *sender)
{
    endEditingInPopover();
    setStateOn(sender);
    const QString text = m_barcodeText->text().trimmed();
    const bool validCharacters = hasValidCharacters(text);

    if (validCharacters && hasValidLength(text)) {
        progressStart();
        m_barcodefileName->setText(text);
        const QString fileName = tr("%1.pdf").arg(text);
        const QString title = tr("ISBN");
        const QString options = tr("includetext");
        const QString program = PSTemplates::createPSforISBN(text, options);
        // A null or untagged sender has tag 0 and previews. A failure is reported inside and the
        // call returns normally, so progressStop() runs in both cases.
        createImageWithMetaData(text, fileName, program, title, kLocationBottomRight, tagOf(sender) == 1);
        progressStop();
        return;
    }

    const QString advice =
        tr("Not valid ISBN number must be 10 or 13 digits with Checksum and charachers 0..9 or -\n\n"
           "If just 9 (ISBN-10) or 12 (ISBN-13) digits are entered then the human readable, ISBN check digit is "
           "calculated automatically\n\n"
           "Example:  1-56592-479-7 (ISBN-10) is equivalent to 978-1-56592-479-6 (ISBN-13).");
    // The valid-characters value tells the two causes apart: 1 means that the length was the
    // reason.
    QZ_LOG(lcBarcodes) << QStringLiteral("ISBN : '%1', %2 characters. Valid characters (%3)\n\n%4")
                              .arg(text)
                              .arg(text.size())
                              .arg(validCharacters ? 1 : 0)
                              .arg(advice);
    ui::showNotice(ui::AlertStyle::Warning, tr("ISBN barcode format error"), advice, tr("OK"));
}

void bcISBNViewController::showManualISBN(QObject *)
{
    showHelpManual(tr("isbn"));
}

} // namespace qz::barcodes
