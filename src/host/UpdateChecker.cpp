// The release check over libcurl: request, size cap, field-by-field reading of the answer, version
// comparison and the release page allow-list.
#include "host/UpdateChecker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/RunVersion.h"
#include "host/CurlApi.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

#ifndef CORVX_UPDATE_RELEASE_API
// A build may define this and the two values below itself; the guards make these only the
// defaults.
#define CORVX_UPDATE_RELEASE_API "https://api.github.com/repos/corvanta/corvanta/releases/latest"
#endif
#ifndef CORVX_UPDATE_RELEASES_PAGE
#define CORVX_UPDATE_RELEASES_PAGE "https://github.com/corvanta/corvanta/releases"
#endif
#ifndef CORVX_UPDATE_RELEASE_HOST
// ChooseReleasePage compares this with the whole authority of a link, so it is a bare host name
// without scheme, port or path.
#define CORVX_UPDATE_RELEASE_HOST "github.com"
#endif

namespace corvx {

namespace {

// An empty text counts as blank too. The unsigned parameter matters, because isspace is undefined
// for negative character values.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// curl_global_init is not safe to race with other threads' first use of curl.
void EnsureCurlInitialised() {
    // Later callers wait here until the first one has finished the initialization.
    static std::once_flag once;
    std::call_once(once, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one request, handed to both curl callbacks as their user pointer. It has to stay in
// place until easy_perform returns.
struct Transfer {
    std::string Body;
    std::size_t Limit = 0;
    bool Oversized = false;
    std::stop_token Cancellation;
};

// The limit is tested before anything is appended, so Body never grows past it. With a limit of
// 1000 and 900 bytes held, a block of 200 is refused whole.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->Body.size() + bytes > transfer->Limit) {
        // Lets the caller tell this deliberate abort from any other write error.
        transfer->Oversized = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer->Body.append(data, bytes);
    return bytes;
}

int CheckCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero answer makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. The progress
    // figures are not used.
    return static_cast<Transfer*>(user)->Cancellation.stop_requested() ? 1 : 0;
}

// The text of a field that may hold a text or null; any other kind is a malformed answer.
std::optional<std::string> OptionalText(const nlohmann::json& root, const char* field) {
    auto it = root.find(field);
    if (it == root.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw std::runtime_error(std::string("The release field \"") + field + "\" is not a text.");
    return it->get<std::string>();
}

}  // namespace

UpdateCheckSettings UpdateCheckSettings::FromBuild() {
    UpdateCheckSettings settings;
    settings.LatestReleaseUrl = CORVX_UPDATE_RELEASE_API;
    settings.ReleasesPageUrl = CORVX_UPDATE_RELEASES_PAGE;
    settings.ReleasePageHost = CORVX_UPDATE_RELEASE_HOST;
    return settings;
}

// Both values are functions so that the setting and the version are read when the check starts,
// not when the checker is built.
UpdateCheckSources UpdateCheckSources::FromGame() {
    UpdateCheckSources sources;
    sources.IsEnabled = [] { return Preferences::GetBooleanForKey(PreferenceKeys::UpdateCheck); };
    sources.CurrentVersion = [] { return UpdateChecker::GetCurrentVersionString(); };
    return sources;
}

// A negative part means that the version had no such part and ends the text: 2, 5, -1, -1 becomes
// 2.5.
std::string ReleaseVersion::ToString() const {
    std::string text;
    for (int32_t part : Parts) {
        if (part < 0) break;
        if (!text.empty()) text += '.';
        text += std::to_string(part);
    }
    return text;
}

UpdateChecker::UpdateChecker(UpdateCheckSettings settings, UpdateCheckSources sources)
    : settings_(std::move(settings)), sources_(std::move(sources)) {}

UpdateChecker::~UpdateChecker() {
    Cancel();
}

// Takes effect once per checker. The flag is set before the setting is looked at, so a first call
// with the check disabled also uses up the only start.
void UpdateChecker::StartIfNeeded() {
    if (started_.exchange(true)) return;
    if (!sources_.IsEnabled || !sources_.IsEnabled()) return;
    const std::string running =
        sources_.CurrentVersion ? sources_.CurrentVersion() : GetCurrentVersionString();
    // Development and prerelease builds do not ask for releases at all.
    if (IsDirtyVersion(running) || Lower(running).find("-prerelease") != std::string::npos) return;

    {
        // Set before the thread exists, so that a WaitUntilIdle right after the start cannot
        // mistake a check that has not begun for a finished one.
        std::lock_guard lock(state_->Lock);
        state_->Running = true;
    }
    // The thread holds its own copies: a cancelled checker may be gone before the request ends.
    task_ = std::jthread([state = state_, settings = settings_, running](std::stop_token cancellation) {
        auto log = Log::For("UpdateCheck");
        // An exception leaving a thread would end the whole program, so every failure stops here
        // and is only logged.
        try {
            std::optional<UpdateInfo> found = FetchLatestReleaseAsync(settings, running, cancellation);
            if (found) {
                // The release order pairs with the acquire load in TryConsumeUpdate, so a reader
                // that sees the pointer also sees the complete contents.
                state->Result.store(std::make_shared<const UpdateInfo>(*found), std::memory_order_release);
                Log::Write(*log, UpdateCheckerLog::UpdateAvailable, running, found->LatestVersion);
            } else {
                Log::Write(*log, UpdateCheckerLog::UpToDate, running);
            }
        } catch (const std::exception& failure) {
            Log::WriteException(*log, UpdateCheckerLog::CheckFailed, failure);
        } catch (...) {
            Log::WriteException(*log, UpdateCheckerLog::CheckFailed, std::runtime_error("Unknown failure."));
        }
        {
            // Cleared after the result is stored: whoever finds the checker idle can already read
            // the outcome. Taking the lock keeps the change from slipping between a waiter's test
            // and its sleep.
            std::lock_guard lock(state->Lock);
            state->Running = false;
        }
        state->Finished.notify_all();
    });
}

// Can be polled without blocking. It hands out the result once and leaves info untouched whenever
// it returns false.
bool UpdateChecker::TryConsumeUpdate(UpdateInfo& info) {
    std::shared_ptr<const UpdateInfo> result = state_->Result.load(std::memory_order_acquire);
    if (!result) return false;
    // The exchange lets exactly one of several simultaneous callers have the result.
    if (state_->Consumed.exchange(true)) return false;
    info = *result;
    return true;
}

// Can block for as long as the configured time-out. A thread still busy after that is detached and
// goes on with its own copies. Either way the task is no longer joinable, so a second call returns
// at once, and the checker cannot be started again.
void UpdateChecker::Cancel() {
    if (!task_.joinable()) return;
    task_.request_stop();
    // libcurl notices the stop at its next progress call; the time-out bounds the rest.
    if (WaitUntilIdle(settings_.Timeout))
        task_.join();
    else
        task_.detach();
}

bool UpdateChecker::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->Lock);
    // The condition is tested before the first wait, so a check that has already finished returns
    // true at once although its notification is long past.
    return state_->Finished.wait_for(lock, limit, [&] { return !state_->Running; });
}

std::string UpdateChecker::GetCurrentVersionString() {
    const std::string version = RunVersion::Current();
    // The substitute contains no digit, so TryParseVersion refuses it and the check ends without a
    // request.
    return version.empty() ? "Unknown" : version;
}

// Any plus sign counts, so 1.4.0+3 is dirty just as 1.4.0-dirty is.
bool UpdateChecker::IsDirtyVersion(std::string_view text) {
    if (IsBlank(text)) return false;
    return Lower(text).find("dirty") != std::string::npos || text.find('+') != std::string_view::npos;
}

// Reads the first run of digits and dots and ignores the text around it: v1.4.2-beta gives 1, 4,
// 2. Two to four parts are accepted, and version is written only on success.
bool UpdateChecker::TryParseVersion(std::string_view text, ReleaseVersion& version) {
    if (IsBlank(text)) return false;
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string_view::npos) return false;
    size_t end = first;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    std::string_view digits = text.substr(first, end - first);
    while (!digits.empty() && digits.back() == '.') digits.remove_suffix(1);

    ReleaseVersion parsed;
    int count = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = digits.find('.', start);
        const std::string_view part = digits.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // An empty part comes from two dots in a row, as in 1..2; the count refuses a fifth part
        // before it could be written past the array.
        if (part.empty() || count == 4) return false;
        int32_t value = 0;
        const auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || ptr != part.data() + part.size()) return false;  // overflow included
        parsed.Parts[count++] = value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A lone number such as v3 is not taken for a version.
    if (count < 2) return false;
    version = parsed;
    return true;
}

// Returns the candidate only if it is an https link on the configured host; anything else is
// replaced by the general releases page. It does not throw for a bad link.
std::string UpdateChecker::ChooseReleasePage(const UpdateCheckSettings& settings,
                                             std::string_view candidate) {
    constexpr std::string_view scheme = "https://";
    const bool printable =
        std::all_of(candidate.begin(), candidate.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
    // Spaces, control characters and everything outside ASCII are refused. An empty candidate
    // passes the character test and is caught by the length test.
    if (!printable || candidate.size() <= scheme.size() ||
        Lower(candidate.substr(0, scheme.size())) != scheme)
        return settings.ReleasesPageUrl;
    const std::string_view rest = candidate.substr(scheme.size());
    // The authority must be exactly the host: no user part, no port, no look-alike suffix.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    // Host names ignore case, hence the lowered comparison. A port such as :443 makes the
    // authority differ, so such a link is refused.
    if (authority.empty() || Lower(authority) != Lower(settings.ReleasePageHost))
        return settings.ReleasesPageUrl;
    return std::string(candidate);
}

// No value means that there is nothing newer to offer; an exception means that the check itself
// failed. The caller logs the two differently.
std::optional<UpdateInfo> UpdateChecker::ReadAnswer(const UpdateCheckSettings& settings, long status,
                                                    const std::string& body,
                                                    const std::string& runningVersion) {
    ReleaseVersion running;
    // Stands before the status test, so a running version that cannot be read yields no update
    // even when the server answered with an error.
    if (!TryParseVersion(runningVersion, running)) return std::nullopt;
    // A refusal, a server error or a redirect that is not followed says nothing about the releases: the
    // check failed, and the log says with which status.
    if (status < 200 || status > 299)
        throw std::runtime_error("The update server answered with HTTP status " + std::to_string(status) +
                                 ".");
    if (IsBlank(body)) return std::nullopt;

    const nlohmann::json root = nlohmann::json::parse(body);  // throws on text that is not JSON
    if (!root.is_object()) throw std::runtime_error("The release answer is not a JSON object.");
    // Both fields are read before either is judged, so a page field of the wrong kind fails the
    // check even if the tag is not newer.
    const std::optional<std::string> tag = OptionalText(root, "tag_name");
    const std::optional<std::string> page = OptionalText(root, "html_url");

    ReleaseVersion latest;
    if (!tag || IsBlank(*tag) || !TryParseVersion(*tag, latest)) return std::nullopt;
    // An equal or older release is no update.
    if (!(latest > running)) return std::nullopt;

    UpdateInfo info;
    // Both texts are rebuilt from the parsed parts, so a tag v1.5.0 is reported as 1.5.0.
    info.CurrentVersion = running.ToString();
    info.LatestVersion = latest.ToString();
    info.ReleaseUrl = page && !IsBlank(*page) ? ChooseReleasePage(settings, *page) : settings.ReleasesPageUrl;
    return info;
}

// Blocks until the transfer ends, despite its name; StartIfNeeded runs it on a thread of its own.
// Cancellation, transport errors and oversized answers come out as exceptions.
std::optional<UpdateInfo> UpdateChecker::FetchLatestReleaseAsync(const UpdateCheckSettings& settings,
                                                                 const std::string& runningVersion,
                                                                 std::stop_token cancellation) {
    ReleaseVersion running;
    // Without a version to compare with, no request is sent.
    if (!TryParseVersion(runningVersion, running)) return std::nullopt;

    EnsureCurlInitialised();
    std::unique_ptr<CURL, decltype(CurlApi::easy_cleanup)> curl(Curl().easy_init(), Curl().easy_cleanup);
    if (!curl) throw std::runtime_error("Could not create an HTTP request.");
    curl_slist* rawHeaders = nullptr;
    for (const char* header : {"Accept: application/vnd.github+json", "X-GitHub-Api-Version: 2022-11-28"})
        rawHeaders = Curl().slist_append(rawHeaders, header);
    // Curl does not copy the header list, so this owner has to live until easy_perform has
    // returned.
    std::unique_ptr<curl_slist, decltype(CurlApi::slist_free_all)> headers(rawHeaders, Curl().slist_free_all);

    Transfer transfer;
    transfer.Limit = settings.MaxAnswerBytes;
    transfer.Cancellation = cancellation;
    // The option call is variadic and reads this value as a long, so the type has to match
    // exactly; the same goes for the 1L and 0L below.
    const long timeoutMs = static_cast<long>(settings.Timeout.count());
    CURL* handle = curl.get();
    Curl().easy_setopt(handle, CURLOPT_URL, settings.LatestReleaseUrl.c_str());
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(handle, CURLOPT_USERAGENT, "Corvanta-UpdateChecker/1");
    Curl().easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // signals would reach whichever thread they like
    // This catches a size the server announces in advance. CollectBody enforces the same limit on
    // an answer that arrives without one.
    Curl().easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.MaxAnswerBytes));
    Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectBody);
    Curl().easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    Curl().easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckCancelled);
    Curl().easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Curl calls the progress function only while this is off, and without it a stop request would
    // go unnoticed until the time-out.
    Curl().easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = Curl().easy_perform(handle);
    // Tested first, because the abort from CollectBody arrives as a plain write error and would
    // otherwise be reported as a failed request.
    if (transfer.Oversized || code == CURLE_FILESIZE_EXCEEDED)
        throw std::runtime_error("The release answer is larger than " +
                                 std::to_string(settings.MaxAnswerBytes) + " bytes.");
    if (code == CURLE_ABORTED_BY_CALLBACK) throw std::runtime_error("The update check was cancelled.");
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("HTTP request failed: ") + Curl().easy_strerror(code));
    long status = 0;
    // Curl counts an answer such as 404 as a completed transfer, so the status is fetched
    // separately and judged in ReadAnswer.
    Curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return ReadAnswer(settings, status, transfer.Body, runningVersion);
}

DesktopUpdateService::DesktopUpdateService()
    : checker_(std::make_shared<UpdateChecker>(UpdateCheckSettings::FromBuild(),
                                               UpdateCheckSources::FromGame())) {}

// The checker may be shared with the caller; its single start and its single result are then
// shared as well.
DesktopUpdateService::DesktopUpdateService(std::shared_ptr<UpdateChecker> checker)
    : checker_(std::move(checker)) {}

void DesktopUpdateService::StartIfNeeded() {
    checker_->StartIfNeeded();
}

bool DesktopUpdateService::TryConsumeUpdate(UpdateInfo& info) {
    return checker_->TryConsumeUpdate(info);
}

// Can block as long as the checker's own Cancel does, up to the configured time-out.
void DesktopUpdateService::Cancel() {
    checker_->Cancel();
}

}  // namespace corvx
