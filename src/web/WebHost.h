#pragma once

#include "host/DesktopHost.h"

#include <string>

// The host in a browser: the desktop host's advert stand-ins and picture naming, with the page doing
// what a desktop's helpers do. A kept photo downloads as a PNG, a mailed one is shared where the
// browser can share files (and downloads otherwise), a store link opens in a new tab (http and https
// only: a page cannot open a phone's market links), and leaving goes back to the home screen, since
// a page cannot close itself.
class WebHost : public DesktopHost {
public:
    WebHost();

protected:
    void invokeVoid(const std::string& name, const std::string& signature, const std::string* arg) override;

private:
    // The stand-in for the desktop's xdg-open and xdg-email.
    static bool launch(const std::vector<std::string>& argv, std::string& error);
};
