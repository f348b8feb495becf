#pragma once

// One running copy per user session. The first process owns the bus name "com.corvanta.quazelpro"
// on the session bus and serves org.freedesktop.Application at "/com/corvanta/quazelpro"; a later
// start hands its arguments to it (Open with absolute file URIs and URLs, or Activate when it has
// none) and ends. Without a session bus every start runs alone.
//
//   qz::shell::SingleInstance instance;
//   switch (instance.claim()) {
//   case SingleInstance::Claim::AnotherIsRunning:
//       return instance.forward(uris) ? 0 : 1;
//   ...
//   }

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace qz::shell {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim { Owned, AnotherIsRunning, NoBus };

    static const QString &serviceName();   // "com.corvanta.quazelpro"
    static const QString &objectPath();    // "/com/corvanta/quazelpro"
    static const QString &interfaceName(); // "org.freedesktop.Application"

    explicit SingleInstance(QObject *parent = nullptr);
    // Gives the bus name back when this object owns it, so a later start is the running copy.
    ~SingleInstance() override;

    // Serves the application interface and asks for the bus name without queueing.
    Claim claim();
    // As a later start: sends Open (uris not empty) or Activate to the running copy; false, with a
    // log line, when the call fails.
    bool forward(const QStringList &uris) const;

    // The command-line arguments as addresses: a text with a scheme of two or more letters is an
    // address and kept; anything else is a path, made absolute against the working folder and
    // given as a file URI. Options (a leading "-") are left out.
    static QStringList urisFromArguments(const QStringList &arguments);

signals:
    void activateRequested();
    void openRequested(const QStringList &uris);

private:
    bool m_registeredObject = false;
    bool m_ownsName = false;
};

} // namespace qz::shell
