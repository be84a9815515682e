// The proxy walk against a real tinyproxy that demands Basic authentication.
#include <gtest/gtest.h>

#include "app/profile.h"
#include "app/scripted_dialogs.h"
#include "app/trace.h"
#include "app/version.h"
#include "net/endpoints.h"
#include "net/http_curl.h"
#include "net/proxy_text.h"
#include "platform/system_proxy.h"
#include "support/server_fixture.h"
#include "support/service_client.h"
#include "support/tinyproxy.h"

namespace zerva {
namespace {

using test::ServerFixture;
using test::ServiceClient;
using test::Tinyproxy;

class HttpProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ServerFixture::Options options;
    options.seedDemo = true;
    server_ = new ServerFixture(options);
    proxy_ = new Tinyproxy("alice", "s3cret");
    // Checked by every test: a failed suite set-up would only mark them skipped.
    startError_.clear();
    if (!server_->Start(&startError_) || !proxy_->Start(&startError_)) {
      if (startError_.empty()) startError_ = "the server or the proxy did not start";
    }
  }
  static void TearDownTestSuite() {
    delete proxy_;
    delete server_;
  }

  void SetUp() override {
    ASSERT_TRUE(startError_.empty()) << startError_;
    client_ = std::make_unique<ServiceClient>(*server_);
    // The proxy resolves host names itself, so the service is reached by its address here.
    SetDomain(HostRoot::kUpload, server_->UploadRoot());
    SetDomain(HostRoot::kService, server_->UploadRoot());
    UseSystemProxy(client_->Manager());
  }

  // The desktop says: this proxy, no credentials known.
  void UseSystemProxy(CHttpMngr& manager) {
    const std::string address = proxy_->Address();
    manager.SetSystemProxyLookup(
        [address](const std::string&, std::string* proxy, std::string* credentials) {
          *proxy = address;
          credentials->clear();
          return true;
        });
    manager.SetProxyPrompt([this](std::string* user, std::string* password) {
      return dialogs_.AskProxyCredentials(user, password);
    });
  }

  ApiResult SignIn(CHttpConnect& connection) {
    return connection.GetSetting(ServiceClient::DemoUser(), ServiceClient::DemoDigest());
  }

  static ServerFixture* server_;
  static Tinyproxy* proxy_;
  static std::string startError_;
  std::unique_ptr<ServiceClient> client_;
  ScriptedDialogs dialogs_;
};

ServerFixture* HttpProxyTest::server_ = nullptr;
Tinyproxy* HttpProxyTest::proxy_ = nullptr;
std::string HttpProxyTest::startError_;

TEST_F(HttpProxyTest, UnknownCredentialsWalkThePassesUntilThePromptAndAreRemembered) {
  dialogs_.QueueProxyCredentials(std::make_pair("alice", "s3cret"));
  auto connection = client_->Connect();
  const ApiResult result = SignIn(*connection);
  EXPECT_TRUE(result.Ok()) << result.message;
  auto& curl = static_cast<CHttpCurl&>(*connection);
  // Stored settings (none, so discovery), discovery, offered methods, prompt, success.
  EXPECT_EQ(curl.LastAttemptCount(), 5);
  EXPECT_EQ(dialogs_.ProxyPrompts(), 1);
  EXPECT_EQ(connection->ProxyAuthMask(), kProxyAuthBasic);

  Profile& profile = AppProfile();
  EXPECT_EQ(profile.GetProfileString("setup", "proxy"), proxy_->Address());
  EXPECT_EQ(profile.GetProfileString("setup", "proxyuser"), ScrambleCredentials("alice:s3cret"));
  EXPECT_EQ(profile.GetProfileString("setup", "proxyauth"), "1");

  // The log shows the credentials only scrambled.
  const std::string log = test::ReadWholeFile(TraceFilePath());
  EXPECT_NE(log.find("Go: pass 0, proxy "), std::string::npos);
  EXPECT_NE(log.find("Proxy authentication required... "), std::string::npos);
  EXPECT_NE(log.find(ScrambleCredentials("alice:s3cret")), std::string::npos);
  EXPECT_EQ(log.find("s3cret"), std::string::npos);

  // The same connection keeps what worked.
  EXPECT_TRUE(SignIn(*connection).Ok());
  EXPECT_EQ(curl.LastAttemptCount(), 1);
}

TEST_F(HttpProxyTest, StoredCredentialsAreUsedOnTheFirstPassOfTheNextRun) {
  client_->Manager().SaveProxySettings(proxy_->Address(), "alice:s3cret", kProxyAuthBasic);
  CHttpMngr nextRun;
  UseSystemProxy(nextRun);
  auto connection = nextRun.GetConnection();
  EXPECT_TRUE(SignIn(*connection).Ok());
  EXPECT_EQ(static_cast<CHttpCurl&>(*connection).LastAttemptCount(), 2);
  EXPECT_EQ(dialogs_.ProxyPrompts(), 0);
}

TEST_F(HttpProxyTest, ACancelledPromptGivesUpAfterTheFifthPass) {
  auto connection = client_->Connect();
  const ApiResult result = SignIn(*connection);
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(static_cast<CHttpCurl&>(*connection).LastAttemptCount(), 5);
  EXPECT_EQ(static_cast<CHttpCurl&>(*connection).LastHttpStatus(), 407);
  EXPECT_EQ(dialogs_.ProxyPrompts(), 1);
}

TEST_F(HttpProxyTest, TheIniFilesProxyAndCredentialsAreUsedAtOnce) {
  CHttpMngr manager;
  manager.SetManualProxy("127.0.0.1", std::to_string(proxy_->Port()), false);
  manager.SetManualCredentials("alice", "s3cret", false);
  auto connection = manager.GetConnection();
  EXPECT_TRUE(SignIn(*connection).Ok());
  EXPECT_EQ(static_cast<CHttpCurl&>(*connection).LastAttemptCount(), 1);
  EXPECT_EQ(connection->Proxy(), proxy_->Address());
}

TEST_F(HttpProxyTest, DiscoveryDetectsTheSchemeTheProxyAsksFor) {
  auto connection = client_->Connect();
  ASSERT_TRUE(client_->Manager().QueryProxySettings(*connection, UploadHost(), ConnectionTestUrl(),
                                                    kUserAgent));
  EXPECT_EQ(connection->Proxy(), proxy_->Address());
  EXPECT_EQ(connection->ProxyAuthMask(), kProxyAuthBasic);
  EXPECT_TRUE(client_->Manager().ProxyKnown());
}

TEST(SystemProxy, TheEnvironmentIsReadWhenTheDesktopSaysNothing) {
  const char* old = std::getenv("http_proxy");
  const std::string saved = old ? old : "";
  ::setenv("http_proxy", "http://bob:pa%3Ass@127.0.0.1:3128/", 1);
  std::string proxy, credentials;
  EXPECT_TRUE(LookupSystemProxy("http://api.example.org/", &proxy, &credentials));
  EXPECT_EQ(proxy, "127.0.0.1:3128");
  EXPECT_EQ(credentials, "bob:pa:ss");
  ::unsetenv("http_proxy");
  EXPECT_TRUE(LookupSystemProxy("http://api.example.org/", &proxy, &credentials));
  EXPECT_EQ(proxy, "");
  if (old) ::setenv("http_proxy", saved.c_str(), 1);
}

}  // namespace
}  // namespace zerva
