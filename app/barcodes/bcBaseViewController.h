#pragma once

// The common part of the light table's barcode popovers: the panel's view with its text, picture
// and file-name fields and progress indicator; the popover toggle and close; loading the made
// picture with its failure alert; conversion through the PostScript templates and insertion
// into the light-table editor window (editors::LightTableEditor) the popover points into; help and
// text commands.
//
// Its two class operations make and decorate attached popover windows; other popovers of the
// application use them too. A popover is made on side 3 (above the point) of the window that asks,
// pointing at the mouse's x and 54 points up from the window's bottom.
//
// Main thread only. Making a picture blocks the interface while the converter runs.

#include "app/shell/AttachedWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace qz::barcodes {

class bcBaseViewController : public QObject
{
    Q_OBJECT

public:
    // All bits set: no control's popover is open.
    static constexpr quint64 kNoTag = std::numeric_limits<quint64>::max();
    // Where barcodes are inserted: the canvas's location indexes.
    static constexpr qint64 kLocationBottomLeft = 6;
    static constexpr qint64 kLocationBottomRight = 8;
    // The side the toolbar's popovers take.
    static constexpr int kSideAbove = 3;

    explicit bcBaseViewController(QObject *parent = nullptr);
    ~bcBaseViewController() override;

    // The panel's view, lent to the popover while it is open.
    QWidget *view() const { return m_view; }
    QLineEdit *barcodeText() const { return m_barcodeText; }
    QLabel *barcodeImage() const { return m_barcodeImage; }
    QLineEdit *barcodefileName() const { return m_barcodefileName; }
    QProgressBar *processing() const { return m_processing; }
    quint64 attachedTag() const { return m_attachedTag; }

    // A new attached popover holding the view, pointing at `point` (in `window`'s coordinates) from
    // `side` (kSideAbove: above the point, centred on it; any other: the side that fits the screen)
    // at a distance of 10, in the
    // application's popover colours; with includeClose, a close button whose target is closeTarget.
    // It is a child of the window, shown above it and made active. The frame is not used.
    static shell::AttachedWindow *showAttachedWithView(QWidget *view, const QRect &frame, QWidget *window,
                                                       bool includeClose, QObject *closeTarget, int side,
                                                       const QPoint &point);
    // A 13 x 13 borderless button in the window's top left corner, inside the view margin, showing
    // "hud_titlebar-close"; pressing it calls the target's closeAttachedWindow().
    static QToolButton *addCloseButton(shell::AttachedWindow *window, QObject *target);

    // The open popover, or null.
    shell::AttachedWindow *attachedWindow() const { return m_attachedWindow; }

    // The tag of a control: its "tag" property (0 when it has none).
    static quint64 tagOf(const QObject *control);

    void progressStart();
    void progressStop();

    // Shows the picture at the path; on failure an empty view, a log line and the failure alert.
    bool updateImage(const QString &path, const QString &text, const QString &barcodeTitle);
    // Converts the program into a picture (into the support folder under the title when inserting,
    // else as the preview), shows it and, when inserting, adds it to the editor at the location.
    void createImageWithMetaData(const QString &text, const QString &fileName, const QString &psCode,
                                 const QString &barcodeTitle, qint64 location, bool insertInWatermark);
    // Adds the picture as a graphic item to the light-table editor of the window.
    void insertImage(const QString &path, qint64 location, QWidget *editorWindow);
    // Has the editor of the popover's window rebuild its menu of graphics.
    void updateImageMenu();
    // The window the popover points into, or null.
    QWidget *popoverParentWindow() const;

    static void showHelpManual(const QString &topic);

public slots:
    void closeAttachedWindow();
    void selectAllText();
    void copyText();
    void cutText();
    void pasteText();

protected:
    // Makes the view with the controls both panels share: in a grid of `columns` columns, the bold
    // title with the help button (which runs `help`) in row 0 and the text field in row 1; the
    // picture view, the file-name field and the hidden progress indicator are made for the
    // subclass to place.
    QGridLayout *buildCommonControls(const QString &viewName, const QString &title, const QString &placeholder,
                                     int columns, QSize imageSize, const std::function<void(QObject *)> &help);

    // The popover toggle of a tool: a second toggle by the same control closes it.
    void togglePopover(QWidget *sender);
    // Ends editing in the popover: the field being edited gives up its focus.
    void endEditingInPopover();
    // Ends editing in a window that closes; the ISBN panel observes every window closing.
    void observeWindowClosing();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Sets a checkable button's state to on.
    static void setStateOn(QObject *sender);

    // The view and its controls, made by the subclass; the view has no parent while no popover holds it.
    QPointer<QWidget> m_view;
    QLineEdit *m_barcodeText = nullptr;
    QLabel *m_barcodeImage = nullptr;
    QLineEdit *m_barcodefileName = nullptr;
    QProgressBar *m_processing = nullptr;

private:
    QLineEdit *fieldEditor() const;

    QPointer<shell::AttachedWindow> m_attachedWindow;
    quint64 m_attachedTag = kNoTag;
};

} // namespace qz::barcodes
