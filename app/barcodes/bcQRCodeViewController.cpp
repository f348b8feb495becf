/*
 * Keeps the text field, the error-correction menu and the QR model in step and turns them into a
 * QR code picture. Typing or choosing a level leads to parmQRCodeChanged(), which picks the
 * version and empties the model's output path; a successful generation fills that path again.
 * InsertQRCode() relies on this: an empty path tells it that a picture has to be made first. File
 * names are put together from the kind of content, the name field and the level.
 */
#include "app/barcodes/bcQRCodeViewController.h"

#include "app/barcodes/BarcodesLog.h"
#include "app/editors/QRCodeModel.h"
#include "app/desktop/BundleInfo.h"
#include "app/sharing/ExportCtrlObject.h"
#include "engine/settings/PSTemplates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qz::barcodes {

namespace {

const QString kTitle = QStringLiteral("QR Code");
constexpr int kPreviewSide = 180;

// One recognised prefix. It has to be written in lower case, since it is compared with lower-cased
// text; bodyFrom is an index into the text as typed. For geo: it is 4, so geo:52,13 gives the body
// 52,13.
struct Schema {
    const char *prefix;
    const char *kind;
    int bodyFrom;   // -1: no body
};

// Tested in order on the lower-cased text; the body is taken from the text as typed.
constexpr Schema kSchemas[] = {
    {"youtube:", "YOUTUBE", 7}, {"geo:", "GEO", 4},       {"http://", "URL", 7},       {"https://", "URL", 8},
    {"ftp://", "URL", 6},       {"mailto:", "MAIL", 6},   {"mecard:", "MECARD", 6},    {"begin:vcard", "VCARD", -1},
    {"sms:", "SMS", -1},        {"smsto:", "SMS", -1},    {"tel:", "TEL", 4},
};
constexpr int kTextBodyLength = 12;

// The name without its last extension, as a path's last component loses it.
QString deletingPathExtension(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Keeps names whose dot starts no extension: one without a dot (-1 <= 0), one that begins with
    // its only dot (0 <= 0) and one that ends in a dot. With photo.v2.pdf only the last part goes,
    // leaving photo.v2.
    if (dot <= slash + 1 || dot == name.size() - 1)
        return name;
    return name.left(dot);
}

} // namespace

bcQRCodeViewController::bcQRCodeViewController(QObject *parent)
    : bcBaseViewController(parent)
{
    // Made before buildView(), which connects to the model's signal.
    m_qrModel = new editors::QRCodeModel(this);
    m_qrModel->awakeFromNib();
    buildView();

    // The wake-up of this panel: the maker's page as the first text, and the text fields observed.
    const QString initial = shell::BundleInfo::text(QStringLiteral("QZProductURL"));
    m_qrModel->setBarCodeQRText(initial);
    m_barcodeText->setText(initial);
    // textEdited comes from the user's edits and not from setText(), so the name that
    // controlTextDidChange() writes into the file-name field doesn't trigger it again.
    for (QLineEdit *field : {m_barcodeText, m_barcodefileName}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    }
    parmQRCodeChanged(nullptr);   // the first text's version and capacity
}

bcQRCodeViewController::~bcQRCodeViewController() = default;

void bcQRCodeViewController::buildView()
{
    QGridLayout *grid = buildCommonControls(QStringLiteral("EditorBarcodeQRCode"), tr("QR Code"),
                                            tr("Text or web address to encode"), 4, QSize(kPreviewSide, kPreviewSide),
                                            [this](QObject *sender) { showManualQRCode(sender); });
    // Replaces the 180 + 100 = 280 that buildCommonControls() derived from the picture's width.
    m_barcodeText->setMinimumWidth(360);

    m_level = new QComboBox(m_view);
    m_level->setObjectName(QStringLiteral("ecLevel"));
    // The item index is the level itself, 0 to 3, so this order has to match getECText() and
    // kLevelOptions.
    m_level->addItems({tr("L (7%)"), tr("M (15%)"), tr("Q (25%)"), tr("H (30%)")});
    m_level->setToolTip(tr("Error correction: the share of the symbol that may be damaged and still read"));
    // activated fires for the user's choice and not for setCurrentIndex(), so the connection
    // below, which follows the model, can't feed back into this one.
    connect(m_level, &QComboBox::activated, this, [this](int index) {
        m_qrModel->setEcLevelQR(index);
        parmQRCodeChanged(m_level);
    });
    connect(m_qrModel, &editors::QRCodeModel::ecLevelQRChanged, this,
            [this] { m_level->setCurrentIndex(int(m_qrModel->ecLevelQR())); });
    m_qrDetails = new QLabel(m_view);
    m_qrDetails->setObjectName(QStringLiteral("qrDetails"));
    grid->addWidget(new QLabel(tr("Error correction:"), m_view), 2, 0);
    grid->addWidget(m_level, 2, 1);
    grid->addWidget(m_qrDetails, 2, 2, 1, 2);
    grid->addWidget(m_barcodeImage, 3, 0, 1, 4, Qt::AlignHCenter);

    m_fileList = new QComboBox(m_view);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    m_fileList->setToolTip(tr("Barcodes made before"));
    connect(m_fileList, &QComboBox::activated, this, [this] { changedFilePopUp(m_fileList); });
    grid->addWidget(new QLabel(tr("File name:"), m_view), 4, 0);
    grid->addWidget(m_barcodefileName, 4, 1, 1, 2);
    grid->addWidget(m_fileList, 4, 3);

    m_generate = new QPushButton(tr("Generate"), m_view);
    m_generate->setObjectName(QStringLiteral("generate"));
    connect(m_generate, &QPushButton::clicked, this, [this] { GenerateQRCode(m_generate); });
    m_insert = new QPushButton(tr("Insert"), m_view);
    m_insert->setObjectName(QStringLiteral("insert"));
    m_insert->setDefault(true);
    connect(m_insert, &QPushButton::clicked, this, [this] { InsertQRCode(m_insert); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_processing);
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(m_insert);
    grid->addLayout(buttons, 5, 0, 1, 4);
}

void bcQRCodeViewController::selectedQRCode(QWidget *sender)
{
    togglePopover(sender);
}

// Gives two results: the kind is returned and the body is left in m_bodyName, so that member is
// current only after this has run.
QString bcQRCodeViewController::getSchema()
{
    m_bodyName.clear();
    const QString text = m_barcodeText->text();
    const QString lower = text.toLower();
    QString kind = QStringLiteral("TEXT");
    // Used when no prefix matches: "Room 4/5: left wing" is cut to "Room 4/5: le", and the
    // replacements below make it "Room 4 5  le".
    QString body = text.left(kTextBodyLength);
    for (const Schema &schema : kSchemas) {
        if (lower.startsWith(QLatin1String(schema.prefix))) {
            kind = QLatin1String(schema.kind);
            // A bodyFrom of -1 leaves the body empty, and controlTextDidChange() then keeps the
            // file name as it is.
            body = schema.bodyFrom < 0 ? QString() : text.mid(schema.bodyFrom);
            break;
        }
    }
    body = body.trimmed();
    // The body becomes part of a file name, where a slash would act as a folder separator.
    body.replace(QLatin1Char(':'), QLatin1Char(' '));
    body.replace(QLatin1Char('/'), QLatin1Char(' '));
    m_bodyName = body;
    return kind;
}

QString bcQRCodeViewController::getECText() const
{
    switch (m_qrModel->ecLevelQR()) {
    case 1:
        return QStringLiteral("EC_M");
    case 2:
        return QStringLiteral("EC_Q");
    case 3:
        return QStringLiteral("EC_H");
    // Level 0 and values out of range count as L, in line with the empty options GenerateQRCode()
    // uses for them.
    default:
        return QStringLiteral("EC_L");
    }
}

// Runs getSchema(), so m_bodyName is refreshed as a side effect. With the text geo:52,13, the file
// name 52,13 and level 1, the result is "GEO 52,13_EC_M.pdf".
QString bcQRCodeViewController::makeQRCodeName()
{
    const QString kind = getSchema();
    const QString name = deletingPathExtension(m_barcodefileName->text());
    const QString level = getECText();
    m_barcodefileName->setToolTip(QStringLiteral("%1 %2_%3.png").arg(kind, name, level));
    // The three-argument arg() fills all places in one pass, so a percent sign followed by a digit
    // in the name is not taken for a place marker.
    return QStringLiteral("%1 %2_%3.pdf").arg(kind, name, level);
}

void bcQRCodeViewController::controlTextDidChange(QObject *control)
{
    // Edits in the file-name field stop here; they change neither the version nor the picture.
    if (control != m_barcodeText)
        return;
    m_bodyName.clear();
    // Called for the m_bodyName and the tooltip it sets; the returned name is not needed here.
    makeQRCodeName();
    // Passes null, because a sender would make the call take the focus out of the field while the
    // user is typing.
    parmQRCodeChanged(nullptr);
    if (!m_bodyName.isEmpty())
        m_barcodefileName->setText(m_bodyName);
}

void bcQRCodeViewController::parmQRCodeChanged(QObject *sender)
{
    if (sender)
        endEditingInPopover();
    const QString text = m_barcodeText->text();
    m_qrModel->setBarCodeQRText(text);
    // Restarts from version 1, so that a shortened text can get a smaller version again. The loop
    // below begins at index 1 because this version is already set, and it asks maxTextSizeQR()
    // again after each step.
    m_qrModel->setVersionOfQR(1);
    // The smallest offered version that holds the text; 40 when none does (the encoder decides).
    const auto &versions = editors::QRCodeModel::versions();
    for (std::size_t next = 1; next < versions.size() && m_qrModel->maxTextSizeQR() < text.size(); ++next)
        m_qrModel->setVersionOfQR(versions[next]);
    m_qrDetails->setText(tr("%1, Max Size: %2, QR V%3")
                             .arg(m_qrModel->sizeOfQRString())
                             .arg(m_qrModel->maxTextSizeQR())
                             .arg(m_qrModel->versionOfQR()));
    m_barcodeImage->clear();
    // The picture made before no longer matches the text or level; the empty path makes
    // InsertQRCode() generate a new one.
    m_qrModel->setOutputQRPath(QString());
}

void bcQRCodeViewController::GenerateQRCode(QObject *sender)
{
    progressStart();
    setStateOn(sender);
    endEditingInPopover();

    const QString name = makeQRCodeName();
    const QString text = m_barcodeText->text();
    // Indexed by the level; the first entry is empty, so L passes no option.
    static const QString kLevelOptions[] = {QString(), QStringLiteral("eclevel=M"), QStringLiteral("eclevel=Q"),
                                            QStringLiteral("eclevel=H")};
    const qint64 level = m_qrModel->ecLevelQR();
    // The range test keeps an unexpected level from reading outside the array.
    const QString options = level >= 1 && level <= 3 ? kLevelOptions[level] : QString();

    const QString program = PSTemplates::createPSforQRCode(text, options);
    const QString png = PSTemplates::makeImage(program, kTitle, name, true);
    (void)shell::addCopyrightDescription(png.toUtf8().constData(), nullptr, text.toUtf8().constData(),
                                         options.toUtf8().constData(), kTitle.toUtf8().constData());
    if (updateImage(png, text, kTitle)) {
        // Stored only after the picture has loaded, so a failed attempt does not put its path
        // forward for insertion.
        m_qrModel->setOutputQRPath(png);
        updateImageMenu();
    }
    progressStop();
}

void bcQRCodeViewController::InsertQRCode(QObject *sender)
{
    // A picture made since the last change of text or level is reused rather than generated again.
    if (m_qrModel->outputQRPath().isEmpty())
        GenerateQRCode(sender);
    setStateOn(sender);
    // Insertion has to come before closing, as the editor is found through the open popover. If
    // the path is still empty after a failed generation, insertImage() returns at once and the
    // popover closes all the same.
    insertImage(m_qrModel->outputQRPath(), kLocationBottomLeft, popoverParentWindow());
    closeAttachedWindow();
}

void bcQRCodeViewController::showManualQRCode(QObject *)
{
    showHelpManual(QStringLiteral("QRCode"));
}

void bcQRCodeViewController::changedFilePopUp(QObject *)
{
    QZ_LOG(lcBarcodes) << QStringLiteral("changedFilePopUp: not implmented yet");
}

} // namespace qz::barcodes
