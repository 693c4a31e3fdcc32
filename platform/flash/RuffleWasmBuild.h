#pragma once
// Which of Ruffle's two wasm builds the page will load, known before Ruffle has looked: Ruffle
// takes its build without extensions when the engine lacks SIMD, and the host starts the web
// processes so (RuffleMovieBackend::PrepareWebProcesses).
#include <string>

// The file name, in Ruffle's folder, of the build that the web processes started from this
// environment will load; empty when that is not known.
std::string WasmBuildThePageLoads(const std::string& ruffleFolder);

// The one wasm file of the folder whose features leave out SIMD; empty unless there is one.
std::string WasmBuildWithoutSimd(const std::string& ruffleFolder);
