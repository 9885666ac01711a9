// Loads the game, through the service worker (sw.js) that keeps it playable offline once visited. A new build
// that an earlier visit downloaded takes over here, before the game's files load, so that a page never runs
// the files of two builds together; a page opened without a worker (no secure context) plays from the network.
'use strict';

(async function () {
  function loadGame() {
    const script = document.createElement('script');
    script.src = 'tessera.js';
    script.async = true;
    document.body.appendChild(script);
  }

  // Asks the waiting build to take over; true once it has, false when it was given up instead.
  function activate(worker) {
    const workers = navigator.serviceWorker;
    return new Promise((resolve) => {
      workers.addEventListener('controllerchange', () => resolve(true), { once: true });
      worker.addEventListener('statechange', () => {
        if (worker.state === 'redundant') resolve(false);
      });
      worker.postMessage('activate');
    });
  }

  const workers = navigator.serviceWorker;
  if (workers && window.isSecureContext) {
    try {
      const registration = await workers.register('sw.js');
      if (registration.waiting && workers.controller && await activate(registration.waiting)) {
        location.reload();
        return;
      }
      // Every start looks for a new build, which then downloads beside the game being played.
      registration.update().catch(() => {});
    } catch (error) {
      console.warn('Tessera: playing without offline files:', String(error));
    }
  }
  loadGame();
})();
