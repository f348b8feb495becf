#pragma once

// Puts the online services' Dropbox behind the shell's Dropbox interfaces at launch: the shared
// session the main window controller makes is a DBSession (browser login, saved link), the
// watermark library's file client (qz::shell::DropboxFileClient) is a REST client over that
// session, and the library's login starts the session's browser login.
//
//   qz::online::registerDropboxServices();   // in main(), before the main window is loaded

namespace qz::online {

void registerDropboxServices();

} // namespace qz::online
