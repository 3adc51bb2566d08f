// The updater's costs on a 100 MB patch: checking its signature, and downloading it
// through qzupdate's own loop (1024-byte chunks, pending events after each, the write to
// a temporary file, the check and the rename) against `curl -o` of the same URL from the
// same loopback server. bench/side_by_side_update.sh prints the ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <time.h>

#include <string>

#include "conf/config_store.h"
#include "platform/os/signature.h"
#include "platform/platform.h"
#include "platform/testing/authority.h"
#include "platform/testing/http_server.h"
#include "platform/testing/temp_dir.h"
#include "update/frm_dowload.h"

extern char** environ;

namespace {

constexpr size_t kPatchSize = size_t{100} << 20;

struct Fixture {
  qz::testing::TempDir dir;
  qz::testing::TestAuthority ca{"Bench Root"};
  std::string trustFile, signedPatch;
  qz::testing::HttpServer server;

  Fixture() {
    qz::testing::CertificateSpec spec;
    spec.commonName = "Bench Signing";
    spec.organisation = "Velmora Software";
    spec.extendedKeyUsage = {"codeSigning"};
    qz::testing::Issued signer = ca.issue(spec);
    std::string payload(kPatchSize, '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>((i * 131) >> 7);
    signedPatch = qz::signing::signPayload(payload, signer.certPem, signer.keyPem);
    trustFile = dir.write("ca.pem", ca.certPem());
    qz::testing::Route r;
    r.body = std::make_shared<const std::string>(signedPatch);
    server.route("/qzUp.exe", r);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_VerifySignedPatch(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto v =
        qz::Platform::current().verifySignature(f.signedPatch, f.trustFile, "Velmora Software");
    if (!v.trusted) state.SkipWithError(v.reason.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.signedPatch.size()));
}
BENCHMARK(BM_VerifySignedPatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program and its libraries live in the bench's folder; the one-second wait before
// the first step is left out, so only the download is timed.
class BenchFolder : public qz::PlatformWrapper {
 public:
  BenchFolder(qz::Platform& real, std::string folder)
      : PlatformWrapper(real), folder_(std::move(folder)) {}
  std::string moduleFolder(const void*) override { return folder_; }
  std::string programFolder() override { return folder_; }
  qz::TimerId startTimer(int32_t intervalMs, std::function<void()> handler) override {
    return PlatformWrapper::startTimer(intervalMs == qzupdate::kTimer1Interval ? 0 : intervalMs,
                                       std::move(handler));
  }

 private:
  std::string folder_;
};

void BM_DownloadThroughUpdater(benchmark::State& state) {
  Fixture& f = fixture();
  qz::testing::TempDir folder;
  BenchFolder platform(qz::Platform::current(), folder.path());
  qz::ScopedPlatform installed(platform);
  qzupdate::Settings settings{f.server.url("/qzUp.exe"), "Velmora Software", f.trustFile};
  // The loopback server's threads share this process: the updater's own processor time is
  // that of this thread.
  auto threadCpuSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const double cpuBefore = threadCpuSeconds();
  for (auto _ : state) {
    qzconf::ConfigStore(folder.file("CFFile.dll")).save(u"");
    qzupdate::frmDowload form(settings);
    std::string failure;
    form.report = [&](const std::string& line) { failure = line; };
    form.Form_Load();
    platform.waitUntil([&] { return form.unloaded(); }, -1);
    if (form.exitStatus() != 0) state.SkipWithError(failure.c_str());
  }
  state.counters["own_cpu_ms"] =
      1000 * (threadCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.signedPatch.size()));
}
BENCHMARK(BM_DownloadThroughUpdater)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadWithCurl(benchmark::State& state) {
  Fixture& f = fixture();
  qz::testing::TempDir folder;
  std::string url = f.server.url("/qzUp.exe"), out = folder.file("qzUp.exe");
  std::string curl = "curl", silent = "-s", fail = "-f", dashO = "-o";
  char* argv[] = {curl.data(), silent.data(), fail.data(), dashO.data(),
                  out.data(),  url.data(),    nullptr};
  auto cpuSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  const double cpuBefore = cpuSeconds();
  for (auto _ : state) {
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("curl failed");
  }
  // curl's own processor time (a child's is not in the CPU column), per download.
  state.counters["own_cpu_ms"] =
      1000 * (cpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.signedPatch.size()));
}
BENCHMARK(BM_DownloadWithCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
