// The desktop's proxy for a URL: libproxy (desktop settings, PAC), then the proxy environment
// variables.
#pragma once

#include <string>

namespace zerva {

// `proxy` becomes "host:port" ("" for a direct connection) and `credentials` "user:password"
// when the configuration carries them. False when no configuration could be read at all.
bool LookupSystemProxy(const std::string& url, std::string* proxy, std::string* credentials);

// Splits "http://user:pass@host:port/" into "host:port" and "user:pass" (percent-decoded).
void SplitProxyUrl(const std::string& url, std::string* proxy, std::string* credentials);

}  // namespace zerva
