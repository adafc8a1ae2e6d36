/*
 * Hands the URL to the page as a borrowed, null-terminated string.
 */
#include "hosts/web/WebBrowser.h"

#include "hosts/web/WebPage.h"

namespace tumbler {

void WebBrowser::Launch(const std::string& url) {
    tumbler_page_open_url(url.c_str());
}

}  // namespace tumbler
