#pragma once

// Settings for extending an image's canvas before it is watermarked: which sides get extra room, by
// how many pixels, and the colour of the new area. Loads itself from the preferences when it is made
// and writes itself back on writePrefs() only. The master switch `extending` is not stored: every
// launch starts with it off. Its observers are also told when any other choice changes.

#include <QColor>
#include <QObject>

namespace qz {

class OVKExtendImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool extending READ extending WRITE setExtending NOTIFY extendingChanged)
    Q_PROPERTY(bool extendTop READ extendTop WRITE setExtendTop NOTIFY extendTopChanged)
    Q_PROPERTY(bool extendBottom READ extendBottom WRITE setExtendBottom NOTIFY extendBottomChanged)
    Q_PROPERTY(bool extendLeft READ extendLeft WRITE setExtendLeft NOTIFY extendLeftChanged)
    Q_PROPERTY(bool extendRight READ extendRight WRITE setExtendRight NOTIFY extendRightChanged)
    Q_PROPERTY(float extendByPixels READ extendByPixels WRITE setExtendByPixels NOTIFY extendByPixelsChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    explicit OVKExtendImage(QObject *parent = nullptr);

    bool extending() const { return m_extending; }
    bool extendTop() const { return m_extendTop; }
    bool extendBottom() const { return m_extendBottom; }
    bool extendLeft() const { return m_extendLeft; }
    bool extendRight() const { return m_extendRight; }
    float extendByPixels() const { return m_extendByPixels; }
    // An invalid QColor when no colour is set.
    QColor backgroundColor() const { return m_backgroundColor; }

    void setExtending(bool on);
    void setExtendTop(bool on);
    void setExtendBottom(bool on);
    void setExtendLeft(bool on);
    void setExtendRight(bool on);
    void setExtendByPixels(float pixels);
    void setBackgroundColor(const QColor &color);

    // Reads the stored dictionary "extendImage", or applies the defaults when there is none.
    void loadPrefs();
    // Stores the dictionary under "extendImage" (it reaches the file with the next write of the
    // preferences).
    void writePrefs() const;
    void reloadDefaults();

signals:
    void extendingChanged();
    void extendTopChanged();
    void extendBottomChanged();
    void extendLeftChanged();
    void extendRightChanged();
    void extendByPixelsChanged();
    void backgroundColorChanged();

private:
    template<typename T>
    void change(T &field, const T &value, void (OVKExtendImage::*signal)());

    bool m_extending = false;
    bool m_extendTop = false;
    bool m_extendBottom = true;
    bool m_extendLeft = false;
    bool m_extendRight = true;
    float m_extendByPixels = 32.0f;
    QColor m_backgroundColor = QColor(0, 0, 0, 0);
};

} // namespace qz
