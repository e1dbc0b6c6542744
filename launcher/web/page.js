// Loads the game: the program (WebAssembly, compiled while it downloads) and its data package,
// under one loading bar, then starts it with the options the address names:
//   index.html?platform=android&seed=3&autoplay=eager&seconds=60
// The engine's log (the bot's summary line too) goes to the browser's console.
"use strict";
(function () {
  const status = document.getElementById("status");
  const bar = document.getElementById("bar");
  const fill = document.getElementById("fill");
  const loading = document.getElementById("loading");
  // For whoever measures the page: when main() was called, in the page's own clock.
  const times = (window.tollbrookTimes = {});

  // The game's own options a page may pass: value, flag, or value optional (autoplay).
  const OPTIONS = {
    platform: "value", seed: "value", autoplay: "optional", seconds: "value", frames: "value",
    "safe-area": "value", scene: "value", "debug-panels": "flag", stats: "file",
  };

  function argumentsOf(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      const kind = OPTIONS[key];
      if (!kind) {
        console.warn("Tollbrook: the page does not pass the option '" + key + "'");
        continue;
      }
      if (kind === "flag") {
        if (value === "" || value === "1" || value === "true") args.push("--" + key);
      } else if (kind === "optional" && value === "") {
        args.push("--" + key);
      } else if (kind === "file") {
        // Inside the page's own memory file system; a reader takes it with FS.readFile.
        args.push("--" + key, "/tmp/" + value.replace(/[^A-Za-z0-9._-]/g, "_"));
      } else {
        args.push("--" + key, value);
      }
    }
    return args;
  }

  let failed = false;
  function fail(text) {
    failed = true;
    status.textContent = text;
    status.className = "error";
    loading.classList.remove("done");
    console.error("Tollbrook: " + text);
  }

  // Downloads with the bytes counted for the bar; the stream is handed on as it arrives.
  const progress = { total: 0, received: 0, known: true };
  function showProgress() {
    if (failed) return;  // the failure's message stays
    if (!progress.known) {
      bar.className = "unknown";
      return;
    }
    const share = progress.total ? Math.min(1, progress.received / progress.total) : 0;
    fill.style.width = (share * 100).toFixed(1) + "%";
    status.textContent = "Loading… " + Math.round(share * 100) + "%";
  }
  function counted(response) {
    if (!response.ok) throw new Error(response.url + ": HTTP " + response.status);
    const reader = response.body.getReader();
    return new Response(new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) return controller.close();
        progress.received += value.byteLength;
        showProgress();
        controller.enqueue(value);
      },
    }), { headers: { "Content-Type": response.headers.get("Content-Type") || "" } });
  }

  // One game writes the stored progress at a time: a second tab waits its turn and says so.
  function holdStorage(start) {
    if (!navigator.locks) return start();
    navigator.locks.request("tollbrook-data", { ifAvailable: true }, (lock) => {
      if (!lock) {
        fail("Tollbrook is already open in another tab of this browser.");
        return;
      }
      start();
      return new Promise(() => {});  // held while the page lives
    });
  }

  async function load() {
    const manifest = await fetch("files.json", { cache: "no-cache" }).then((r) => {
      if (!r.ok) throw new Error("files.json: HTTP " + r.status);
      return r.json();
    });
    progress.total = (manifest["tollbrook.wasm"] || 0) + (manifest["tollbrook.data"] || 0);
    progress.known = progress.total > 0;
    showProgress();
    const stamp = "?v=" + encodeURIComponent(manifest.version || "");
    const wasm = fetch("tollbrook.wasm" + stamp).then(counted)
      .then((r) => WebAssembly.compileStreaming(r)).then((m) => ((times.compiled = performance.now()), m));
    const data = fetch("tollbrook.data" + stamp).then(counted).then((r) => r.arrayBuffer())
      .then((b) => ((times.data = performance.now()), b));
    const [module, dataBuffer] = await Promise.all([wasm, data]);

    const args = argumentsOf(location.search);
    window.Module = {
      canvas: document.getElementById("canvas"),
      arguments: args,
      noInitialRun: true,
      print: (line) => {
        console.log(line);
        // A run with a limit ends; the page says so over the last frame.
        const end = /^The run ended \(exit code (\d+)\)$/.exec(line);
        if (end) {
          status.textContent = end[1] === "0" ? "The run ended." : "The game stopped; see the console.";
          fill.style.width = "100%";
          loading.classList.remove("done");
        }
      },
      printErr: (line) => console.error(line),
      locateFile: (path) => path + stamp,
      getPreloadedPackage: () => dataBuffer,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module),
          (e) => fail("The game could not start: " + e));
        return {};
      },
      onRuntimeInitialized() {
        loading.classList.add("done");
        times.main = performance.now();
        const code = Module.callMain(args);
        if (code !== 0) fail("The game did not start (exit code " + code + "); see the console.");
      },
      onAbort: (what) => fail("The game stopped: " + what),
    };
    const script = document.createElement("script");
    script.src = "tollbrook.js" + stamp;
    script.onerror = () => fail("tollbrook.js could not be loaded.");
    document.body.appendChild(script);
  }

  // Browsers open sound only after a touch, click or key: the first one wakes it.
  const wake = () => {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  };
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, wake, { capture: true });
  // A page that is hidden may never come back: its progress goes to storage now.
  const keep = () => { if (window.Module && Module.tbStorage) Module.tbStorage.persist(); };
  document.addEventListener("visibilitychange", () => { if (document.hidden) keep(); });
  window.addEventListener("pagehide", keep);

  if (typeof WebAssembly !== "object" || !window.WebGL2RenderingContext) {
    fail("This browser cannot run the game (it needs WebAssembly and WebGL 2).");
    return;
  }
  holdStorage(() => load().catch((e) => fail("The game could not be loaded: " + e.message)));
})();
