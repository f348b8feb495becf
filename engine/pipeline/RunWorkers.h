#pragma once

// The workers of batch runs. How many images a run works on at once: the machine's core count.
// There is no setting; the override is for benchmarks and tests that compare a one-worker run
// with a parallel one. A run with one worker works on one image at a time, on that worker: the
// main thread never decodes a picture of a run.
//
// A run that ends (a Cancel, a Stop) while a worker is still busy with an image does not wait for
// it: the worker's pool is kept here, with the keeper of what the worker shares with the run
// (engine/pipeline/WorkerShare.h), until the image is given up. At the application's end the kept
// pools are waited for one short grace together (finishLeftoverWorkers with a limit): a worker
// still inside a decoder that cannot be given up partway is then left to the process's end, which
// does not wait for it; its keeper keeps what it shares with the run from then on, so a worker
// coming back late sees its run ended and frees nothing while the application's objects go. Any
// other program waits for the pools when its application object goes.

#include <QtGlobal>

#include <functional>
#include <memory>

class QThreadPool;

namespace qz::pipeline {

class WorkerShareKeeper;

// The number of workers of the next run: the override when one is set, else the core count.
int runWorkerCount();
// Sets the override (main thread, between runs); 0 returns to the core count.
void setRunWorkerCount(int workers);

// Called on a worker before it starts on a record, with the record's counter: tests hold a worker
// back with it. Set between runs; an empty function (the default) does nothing.
using RunWorkerHook = std::function<void(qint64 counter)>;
void setRunWorkerHook(RunWorkerHook hook);
RunWorkerHook runWorkerHook();

// Keeps the pool of an ended run until its workers are done (main thread). `keeper` is the keeper
// of what its workers share with the run (their WorkerShares; the last one done lets it go): a
// pool left at the application's end has it keep that for good.
void keepLeftoverWorkers(std::unique_ptr<QThreadPool> pool, std::shared_ptr<WorkerShareKeeper> keeper = {});
// The pools kept that still have a worker busy, those left at the end included.
int leftoverWorkersBusy();
// Waits for every pool kept, up to `msecs` in all (-1: without a limit), and lets those done go
// (main thread): at the application's end. A pool still busy then is not waited for again: it is
// left to the process's end, and its keeper keeps what its workers share. True when no worker was
// left busy.
bool finishLeftoverWorkers(int msecs = -1);

} // namespace qz::pipeline
