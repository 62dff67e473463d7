// Resources a web view's own resource provider serves, fetched by its page in the real web view
// (WebKitGTK in its own process) on a virtual display.
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace
{
/** The page's checksum of the bytes it fetched, in the same 32-bit arithmetic. */
uint32_t checksumOf (const std::vector<std::byte>& data)
{
    uint32_t sum = 0;
    for (const auto b : data)
        sum = sum * 31u + (uint32_t) b;
    return sum;
}

class WebViewResources : public vorna::test::WebPageTest
{
protected:
    WebViewResources() : WebPageTest ("resources") {}

    /** A web view on the desktop, its page process started from this binary, showing the
        resource provider's root. */
    static std::unique_ptr<juce::WebBrowserComponent> showPage (const juce::WebBrowserComponent::Options& options)
    {
        std::unique_ptr<juce::WebBrowserComponent> view;
        {
            vorna::test::ScopedWebViewChildFromThisBinary child;
            view = std::make_unique<juce::WebBrowserComponent> (options);
        }
        view->setSize (200, 200);
        view->addToDesktop (0);
        view->setVisible (true);
        view->goToURL (juce::WebBrowserComponent::getResourceProviderRoot());
        return view;
    }
};
} // namespace

TEST_F (WebViewResources, AOneMebibyteResourceLoadsWholeAndThePageStillAnswers)
{
    // Every byte in 100..255: three digits each, the most a byte of data costs in the message that
    // carries it to the page's process.
    std::vector<std::byte> big ((size_t) 1 << 20);
    uint32_t state = 12345;
    for (auto& b : big)
    {
        state = state * 1664525u + 1013904223u;
        b = (std::byte) (100u + (state >> 24) % 156u);
    }

    const juce::String page = R"(<!doctype html><html><body><script>
fetch('/big.bin')
  .then(r => r.arrayBuffer())
  .then(b => {
    const a = new Uint8Array(b);
    let sum = 0;
    for (const x of a) sum = (Math.imul(sum, 31) + x) >>> 0;
    window.__JUCE__.backend.emitEvent('fetched', { length: a.length, sum: String(sum) });
  })
  .catch(e => window.__JUCE__.backend.emitEvent('fetched', { length: -1, sum: String(e) }));
</script></body></html>)";

    std::optional<juce::var> fetched;
    const auto options = juce::WebBrowserComponent::Options {}
                             .withNativeIntegrationEnabled()
                             .withEventListener ("fetched", [&] (const juce::var& v) { fetched = v; })
                             .withResourceProvider ([&] (const juce::String& path) -> std::optional<juce::WebBrowserComponent::Resource> {
                                 if (path == "/" || path == "/index.html")
                                 {
                                     const auto* text = reinterpret_cast<const std::byte*> (page.toRawUTF8());
                                     return juce::WebBrowserComponent::Resource { { text, text + page.getNumBytesAsUTF8() }, "text/html" };
                                 }
                                 if (path == "/big.bin")
                                     return juce::WebBrowserComponent::Resource { big, "application/octet-stream" };
                                 return std::nullopt;
                             });

    const auto view = showPage (options);

    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return fetched.has_value(); }, 30000))
        << "the page never reported its fetch: its process was ended, or the reply never came";
    EXPECT_EQ ((int) fetched->getProperty ("length", -2), (int) big.size()) << fetched->getProperty ("sum", {}).toString();
    EXPECT_EQ (fetched->getProperty ("sum", {}).toString(), juce::String (checksumOf (big)));

    // The page's process was not ended for the size of the reply: it still runs scripts.
    juce::String answer = "<none>";
    view->evaluateJavascript ("6 * 7", [&] (juce::WebBrowserComponent::EvaluationResult r) {
        answer = r.getResult() != nullptr ? r.getResult()->toString() : "<error>";
    });
    EXPECT_TRUE (vorna::test::pumpUntil ([&] { return answer != "<none>"; }, 10000));
    EXPECT_EQ (answer, "42");

    view->removeFromDesktop();
}

TEST_F (WebViewResources, TextBeyondAsciiCrossesToThePageAndBackWhole)
{
    const juce::String page = "<!doctype html><html><body></body></html>";
    std::optional<juce::var> said;
    const auto options = juce::WebBrowserComponent::Options {}
                             .withNativeIntegrationEnabled()
                             .withEventListener ("said", [&] (const juce::var& v) { said = v; })
                             .withResourceProvider ([&] (const juce::String& path) -> std::optional<juce::WebBrowserComponent::Resource> {
                                 if (path != "/" && path != "/index.html")
                                     return std::nullopt;
                                 const auto* text = reinterpret_cast<const std::byte*> (page.toRawUTF8());
                                 return juce::WebBrowserComponent::Resource { { text, text + page.getNumBytesAsUTF8() }, "text/html" };
                             });

    const auto view = showPage (options);

    const auto evaluate = [&] (const juce::String& script)
    {
        juce::String answer = "<none>";
        view->evaluateJavascript (script, [&] (juce::WebBrowserComponent::EvaluationResult r) {
            answer = r.getResult() != nullptr ? r.getResult()->toString() : "<error>";
        });
        vorna::test::pumpUntil ([&] { return answer != "<none>"; }, 10000);
        return answer;
    };
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return evaluate ("document.readyState") == "complete"; }, 30000));

    // A script with text beyond ASCII goes to the page whole; its result and an event come back whole.
    const auto text = juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe5\xb0\x86\xe6\xa3\x8b \xf0\x9f\x98\x80"));
    EXPECT_EQ (evaluate ("'" + text + "'.length"), "11");
    EXPECT_EQ (evaluate ("'" + text + "' + '!'"), text + "!");
    evaluate ("window.__JUCE__.backend.emitEvent('said', { text: '" + text + "' }); 1");
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return said.has_value(); }, 10000));
    EXPECT_EQ (said->getProperty ("text", {}).toString(), text);
    // And the stream still carries what follows.
    EXPECT_EQ (evaluate ("6 * 7"), "42");

    view->removeFromDesktop();
}
