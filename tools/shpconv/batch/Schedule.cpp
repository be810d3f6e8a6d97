#include "batch/Schedule.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "InterruptCleanup.h"
#include "WorkerPool.h"

namespace shpconv {
namespace {

std::string ProgressText(std::size_t count, std::size_t total, const std::string& input) {
  return "[" + std::to_string(count) + "/" + std::to_string(total) + "] " + input;
}

// One file after the other, as the user listed them; returns how many
// failed.
std::size_t ConvertInTurn(const ConvertOptions& options, const std::vector<Target>& targets,
                          BatchConverter& converter, Console& console) {
  std::size_t failed = 0;
  for (std::size_t i = 0; i < options.inputs.size(); ++i) {
    if (options.inputs.size() > 1) {
      console.Progress(ProgressText(i + 1, options.inputs.size(), options.inputs[i]));
    }
    if (!converter.ConvertNow(options.inputs[i], targets[i])) ++failed;
  }
  return failed;
}

// Several files at once, on `threads` worker threads, with the same
// outcome as ConvertInTurn. The workers only import and encode, each file in
// a private directory that the main thread made (and removes) in deferred
// sections. The main thread alone takes interrupts, prints and writes: it
// handles the files in input order as they are ready, so the lines, the
// refusals (which depend on what earlier files wrote) and the output sets
// are those of a run in turn. Returns how many failed.
std::size_t ConvertAtOnce(const ConvertOptions& options, const std::vector<Target>& targets,
                          BatchConverter& converter, Console& console, std::size_t threads) {
  struct Job {
    bool ready = false;
    bool skipped = false;  // refused anyway: not imported ahead
    std::unique_ptr<PrivateDir> directory;
    Converted converted;
  };
  // An import leaves its directory empty, so a finished file's directory
  // serves the next one: fewer directories made and removed one by one on
  // the main thread.
  std::vector<std::unique_ptr<PrivateDir>> idle;
  const std::vector<std::string>& inputs = options.inputs;
  const std::size_t total = inputs.size();
  std::vector<Job> jobs(total);
  // Files imported ahead of the one to be finished next wait in memory:
  // a few per thread at most.
  const std::size_t ahead = 4 * threads;
  // Files handed out beyond one per thread wait in the pool's queue, so a
  // thread that finishes goes on while the main thread writes.
  const std::size_t inFlight = std::min(2 * threads, kMaxWatchedDirs);
  std::size_t failed = 0, started = 0, running = 0, finished = 0;
  WorkerPool pool(threads);
  while (finished < total) {
    while (running < inFlight && started < total && started < finished + ahead) {
      Job& job = jobs[started];
      const std::string& input = inputs[started];
      const Target& target = targets[started];
      if (converter.RefusedAnyway(input, target)) {
        job.skipped = job.ready = true;
      } else if (!idle.empty()) {
        job.directory = std::move(idle.back());
        idle.pop_back();
      } else if (!(job.directory = PrivateDir::Make(job.converted.failure))) {
        job.ready = true;
      }
      if (job.directory) {
        const PrivateDir* directory = job.directory.get();
        Converted* converted = &job.converted;
        pool.Submit(started, [&converter, &input, &target, directory, converted] {
          *converted = converter.Convert(input, target, directory);
        });
        ++running;
      }
      ++started;
    }
    if (!jobs[finished].ready) {
      const std::size_t id = pool.WaitForFinished();
      idle.push_back(std::move(jobs[id].directory));
      jobs[id].ready = true;
      --running;
      continue;
    }
    Job& job = jobs[finished];
    const std::string& input = inputs[finished];
    const std::string refusal = converter.Refusal(input, targets[finished]);
    bool done;
    if (!refusal.empty()) {
      done = converter.Fail(refusal);
    } else if (job.skipped) {
      done = converter.ConvertNow(input, targets[finished]);
    } else {
      done = converter.Finish(input, targets[finished], job.converted);
    }
    if (!done) ++failed;
    job.converted = Converted();
    ++finished;
    console.Progress(ProgressText(finished, total, input));
  }
  return failed;
}

}  // namespace

std::size_t ConvertBatch(const ConvertOptions& options, const std::vector<Target>& targets,
                         BatchConverter& converter, Console& console, std::size_t threads) {
  return threads > 1 ? ConvertAtOnce(options, targets, converter, console, threads)
                     : ConvertInTurn(options, targets, converter, console);
}

std::size_t JobsFor(const ConvertOptions& options) {
  std::size_t jobs = options.jobs;
  if (jobs == 0) jobs = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(jobs, 1, kMaxWatchedDirs);
}

}  // namespace shpconv
