#pragma once

// The program's arguments as Qt is given them: a copy, so that the addresses among them can be
// blanked in the process's own argument memory at once. That memory is the command line every
// user of the machine reads in /proc/<pid>/cmdline (and with ps), and an address handed to the
// program may be a login's callback that carries its code or token.
//
//   int main(int argc, char *argv[])
//   {
//       qz::shell::ArgumentCopy arguments(argc, argv);
//       QApplication app(arguments.argc(), arguments.argv());

#include <QByteArray>
#include <QString>

#include <vector>

namespace qz::shell {

class ArgumentCopy
{
public:
    // Copies the arguments, then overwrites every address among them (but the program's name) in
    // the original memory with zero bytes.
    ArgumentCopy(int argc, char *argv[]);
    ArgumentCopy(const ArgumentCopy &) = delete;
    ArgumentCopy &operator=(const ArgumentCopy &) = delete;

    // What Qt keeps and reads its arguments from for as long as the application lives.
    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

    // True for an address: a text that starts with a scheme of two or more letters ("quazel:",
    // "https:", "file:"), as a command-line argument is told from a path.
    static bool isAddress(const QString &argument);

private:
    int m_argc;
    std::vector<QByteArray> m_copies;
    std::vector<char *> m_pointers;
};

} // namespace qz::shell
