#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "UploadStarter.h"
#include "os/TextCodec.h"

using PDF_EXT::UploadStarter;

namespace {

std::future<bool> Classes(bool came)
{
    std::promise<bool> p;
    p.set_value(came);
    return p.get_future();
}

// What the names' and the starts' threads did, in their order.
struct Log {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> named, launched;
    void Add(std::vector<std::string>& to, const std::string& what)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            to.push_back(what);
        }
        changed.notify_all();
    }
};

std::string Utf8(const CString& path) { return os::text::ToUtf8(path); }

std::vector<std::string> Paths(const UploadStarter::Started& started)
{
    std::vector<std::string> paths;
    for (const auto& s : started) paths.push_back(Utf8(s.second));
    return paths;
}

}  // namespace

// The next drawing's name call does not wait for the upload start before it: each start here waits until every
// drawing has been named (the bound only keeps a wrong build from hanging).
TEST(UploadStarter, TheNameCallsGoOnWhileAnUploadStarts)
{
    Log log;
    const std::vector<std::string> drawings = {"a.pdf", "b.pdf", "c.pdf"};
    std::vector<bool> sawAllNamed;
    UploadStarter uploads(Classes(true), [&](const CString& path) -> UploadStarter::Launch {
        log.Add(log.named, Utf8(path));
        return [&, path] {
            std::unique_lock<std::mutex> hold(log.lock);
            sawAllNamed.push_back(log.changed.wait_for(hold, std::chrono::seconds(10),
                                                       [&] { return log.named.size() == drawings.size(); }));
            log.launched.push_back(Utf8(path));
        };
    });
    OutputPdfInf results[3];
    for (size_t i = 0; i < drawings.size(); ++i) uploads.Add(&results[i], CString(os::text::FromUtf8(drawings[i])));
    EXPECT_TRUE(uploads.Finish());
    EXPECT_EQ(sawAllNamed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(log.launched, drawings) << "started in the names' order";
    EXPECT_EQ(Paths(uploads.Uploads()), drawings);
}

// Every upload named has been started when Finish returns (the export then waits for each by its key): the last
// start is still under way when the names end.
TEST(UploadStarter, FinishReturnsOnceEveryNamedUploadHasStarted)
{
    Log log;
    UploadStarter uploads(Classes(true), [&](const CString& path) -> UploadStarter::Launch {
        log.Add(log.named, Utf8(path));
        return [&, path] {
            if (Utf8(path) == "z.pdf") std::this_thread::sleep_for(std::chrono::milliseconds(50));
            log.Add(log.launched, Utf8(path));
        };
    });
    OutputPdfInf results[2];
    uploads.Add(&results[0], L"y.pdf");
    uploads.Add(&results[1], L"z.pdf");
    EXPECT_TRUE(uploads.Finish());
    std::lock_guard<std::mutex> hold(log.lock);
    EXPECT_EQ(log.launched, (std::vector<std::string>{"y.pdf", "z.pdf"}));
}

// Which drawings are named and started, and the answer, as the classes and the name calls come out.
TEST(UploadStarter, NamesAndStartsByTheClassesAndTheNameCalls)
{
    struct Case {
        const char* name;
        bool classes;
        const char* refused;  // its name call gives no upload
        const char* throws;   // its name call throws
        const char* startThrows;
        std::vector<std::string> named, started;
        bool answer;
    };
    const Case cases[] = {
        {"all named and started", true, "", "", "", {"1", "2", "3"}, {"1", "2", "3"}, true},
        {"no classes: none named", false, "", "", "", {}, {}, false},
        {"one refused: left out, the rest go on", true, "2", "", "", {"1", "2", "3"}, {"1", "3"}, true},
        {"a name call throws: none named after it", true, "", "2", "", {"1", "2"}, {"1"}, false},
        {"the last start throws: the export fails", true, "", "", "3", {"1", "2", "3"}, {"1", "2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        UploadStarter uploads(Classes(c.classes), [&](const CString& path) -> UploadStarter::Launch {
            const std::string p = Utf8(path);
            log.Add(log.named, p);
            if (p == c.throws) throw std::runtime_error("no answer");
            if (p == c.refused) return {};
            return [&, p] {
                if (p == c.startThrows) throw std::runtime_error("no task");
                log.Add(log.launched, p);
            };
        });
        OutputPdfInf results[3];
        for (int i = 0; i < 3; ++i) uploads.Add(&results[i], CString(os::text::FromUtf8(std::to_string(i + 1))));
        EXPECT_EQ(uploads.Finish(), c.answer);
        EXPECT_EQ(log.named, c.named);
        EXPECT_EQ(log.launched, c.started);
    }
}
