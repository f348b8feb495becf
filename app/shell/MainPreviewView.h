#pragma once

// The main page's view of the current input image: its thumbnail (a click asks for the preview
// panel), the position counter ("2 of 3"), the warning shown while a thumbnail is made, buttons
// for the previous and next image, the preview panel and the image-information panel.
// It only shows; MainViewController decides.

#include "app/metadata/QZLThumbView.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace qz::shell {

class MainPreviewView : public QWidget, private QZLThumbViewDelegate
{
    Q_OBJECT

public:
    explicit MainPreviewView(QWidget *parent = nullptr);

    QZLThumbView *thumbView() const { return m_thumbView; }
    QLabel *counter() const { return m_counter; }
    QLabel *slowWarning() const { return m_slowWarning; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *infoButton() const { return m_info; }

signals:
    // A click on the thumbnail (press and release on the view).
    void thumbnailClicked();

private:
    void mouseUpXPos(QMouseEvent *event, float xPos, float yPos) override;

    QZLThumbView *m_thumbView = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_slowWarning = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_info = nullptr;
};

} // namespace qz::shell
