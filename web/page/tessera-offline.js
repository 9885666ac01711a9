// Loads the game, and registers the service worker (sw.js) that keeps it playable offline once visited. Every
// file is asked for with the page's build, so that the worker serves a page whole from that build's cache even
// when a new build takes over while it opens; a page opened without a worker (no secure context) plays from the
// network, where the build's address also passes caches by.
'use strict';

(function () {
  const build = document.querySelector('meta[name="tessera-build"]').content;
  const ofThisBuild = (name) => `${name}?build=${build}`;

  // Emscripten asks here for tessera.wasm and tessera.data.
  window.Module.locateFile = (path) => ofThisBuild(path);
  // The game's files are asked for once the loading screen is on screen, so that the screen is never held back by
  // the game's code starting. A page opened behind another tab paints nothing, and loads at once; a browser that
  // cannot tell when the page was painted loads after its first animation frame.
  function loadGame() {
    const script = document.createElement('script');
    script.src = ofThisBuild('tessera.js');
    script.async = true;
    document.body.appendChild(script);
  }
  if (document.visibilityState !== 'visible') {
    loadGame();
  } else if (PerformanceObserver.supportedEntryTypes?.includes('paint')) {
    const painted = new PerformanceObserver((entries) => {
      if (entries.getEntriesByName('first-contentful-paint').length === 0) return;
      painted.disconnect();
      loadGame();
    });
    painted.observe({ type: 'paint', buffered: true });
  } else {
    requestAnimationFrame(() => setTimeout(loadGame));
  }

  // Each start also looks for a new build, which then downloads beside the game being played (offline, the
  // look fails quietly). The worker starts once the game has drawn its first frame: on a first visit its download
  // of every file would otherwise compete with the game's own, which by then the browser's cache holds.
  const workers = navigator.serviceWorker;
  if (workers && window.isSecureContext) {
    window.addEventListener('tessera-first-frame', () => workers.register('sw.js').then(
      (registration) => registration.update().catch(() => {}),
      (error) => console.warn('Tessera: playing without offline files:', String(error))), { once: true });
  }
})();
