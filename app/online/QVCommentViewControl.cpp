/*
 * Builds the comment panel in its constructor and wires its four buttons to three slots. Adding
 * needs a session, a file ID and a comment client, which the owner sets through the accessors and
 * which are checked in that order, each gap ending in a log line. With all three present, the
 * typed text goes to the client together with the file ID and the session. The browsing and
 * deleting slots write a log line and leave the panel unchanged.
 */
#include "app/online/QVCommentViewControl.h"

#include "app/online/OVKQuoveraComments.h"
#include "app/online/OVKUserSession.h"
#include "app/online/QuoveraRedaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz::online {

QVCommentViewControl::QVCommentViewControl(QWidget *parent)
    : QWidget(parent)
{
    m_fileName = new QLineEdit(this);
    m_fileName->setReadOnly(true);
    m_fileComment = new QLineEdit(this);
    m_fileComment->setPlaceholderText(tr("Write a comment"));
    auto plainLabel = [this] {
        auto *label = new QLabel(this);
        // File names, commenter names and comment texts come from outside the panel, so markup
        // such as <b> in them is shown literally and not rendered.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_selectedFileName = plainLabel();
    m_selectedFileComment = plainLabel();
    m_selectedFileComment->setWordWrap(true);
    m_commenterName = plainLabel();
    m_commentCnt = plainLabel();
    m_commenterImage = new QLabel(this);
    m_commenterImage->setFixedSize(32, 32);

    auto *add = new QPushButton(tr("Add Comment"), this);
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    auto *remove = new QPushButton(tr("Delete"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_fileName, 0, 0, 1, 4);
    layout->addWidget(m_fileComment, 1, 0, 1, 3);
    layout->addWidget(add, 1, 3);
    layout->addWidget(m_commenterImage, 2, 0, 2, 1);
    layout->addWidget(m_commenterName, 2, 1, 1, 2);
    layout->addWidget(m_selectedFileName, 2, 3);
    layout->addWidget(m_selectedFileComment, 3, 1, 1, 3);
    // Has no parent here; addLayout() below hands it to the grid, which then owns it.
    auto *navigation = new QHBoxLayout();
    navigation->addWidget(previous);
    navigation->addWidget(m_commentCnt);
    navigation->addWidget(next);
    navigation->addStretch(1);
    navigation->addWidget(remove);
    layout->addLayout(navigation, 4, 0, 1, 4);

    connect(add, &QPushButton::clicked, this, [this, add] { addComment(add); });
    connect(previous, &QPushButton::clicked, this, [this, previous] { navLeftRight(previous); });
    connect(next, &QPushButton::clicked, this, [this, next] { navLeftRight(next); });
    connect(remove, &QPushButton::clicked, this, [this, remove] { deleteComment(remove); });
}

QVCommentViewControl::~QVCommentViewControl() = default;

void QVCommentViewControl::addComment(QObject *)
{
    // The session is held in a QPointer, so this test also catches a session that was deleted
    // after it was set.
    if (!m_userSession) {
        logOnline(QStringLiteral("user session not set"));
        return;
    }
    if (m_fileID.isEmpty()) {
        logOnline(QStringLiteral("file ID not set"));
        return;
    }
    const QString text = m_fileComment->text();
    logOnline(QStringLiteral("comment: %1").arg(text));
    if (!m_qvComment) {
        logOnline(QStringLiteral("comment client not set, nothing sent"));
        return;
    }
    // The input field keeps its text after the call, so pressing the button again sends the same
    // comment once more.
    m_qvComment->createComments(text, m_fileID, m_userSession);
}

void QVCommentViewControl::navLeftRight(QObject *)
{
    logOnline(QStringLiteral("navLeftRight"));
}

void QVCommentViewControl::deleteComment(QObject *)
{
    logOnline(QStringLiteral("deleteComment"));
}

} // namespace qz::online
