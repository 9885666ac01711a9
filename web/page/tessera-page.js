// The page around the game: the canvas, touch as the pointer, sound once the player has touched the page, and
// window.tessera, the game's state for tests and tools.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingBar = loading.querySelector('[role="progressbar"]');
  const loadingNote = loading.querySelector('[role="status"]');

  // The loading screen's bar: half for the data file's bytes, half for the game's parts made ready (the code,
  // the data, each file in it).
  const progress = { data: 0, readyParts: 0, parts: 0 };
  function showProgress() {
    const parts = progress.parts > 0 ? progress.readyParts / progress.parts : 0;
    const percent = Math.round(100 * (progress.data + parts) / 2);
    loadingBar.firstElementChild.style.width = percent + '%';
    loadingBar.setAttribute('aria-valuenow', String(percent));
    loadingNote.textContent = percent < 100 ? `Loading… ${percent}%` : 'Starting…';
  }
  function showStopped(what) {
    loading.classList.remove('done');
    loadingNote.textContent = 'Tessera stopped: ' + what;
  }

  // Browsers keep sound off until the player interacts with the page: every audio context the game creates
  // is resumed on the first touch, click or key.
  const audioContexts = [];
  const BaseAudioContext = window.AudioContext || window.webkitAudioContext;
  if (BaseAudioContext) {
    const RecordedAudioContext = class extends BaseAudioContext {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
    window.AudioContext = RecordedAudioContext;
    window.webkitAudioContext = RecordedAudioContext;
  }
  function resumeAudio() {
    for (const context of audioContexts) {
      if (context.state === 'suspended') context.resume();
    }
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }

  // One finger plays as the mouse does: its touches reach the game as mouse events on the canvas, and the
  // browser neither scrolls, zooms nor sends its own delayed mouse events.
  let fingerId = null;
  function toMouse(type, touch) {
    canvas.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, button: 0, buttons: type === 'mouseup' ? 0 : 1,
      clientX: touch.clientX, clientY: touch.clientY, screenX: touch.screenX, screenY: touch.screenY,
    }));
  }
  function findFinger(list) {
    for (const touch of list) {
      if (touch.identifier === fingerId) return touch;
    }
    return null;
  }
  function onTouch(event) {
    if (event.target !== canvas) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.type === 'touchstart') {
      if (fingerId !== null) return;
      const touch = event.changedTouches[0];
      fingerId = touch.identifier;
      toMouse('mousemove', touch);
      toMouse('mousedown', touch);
      return;
    }
    const touch = findFinger(event.changedTouches);
    if (touch === null) return;
    if (event.type === 'touchmove') {
      toMouse('mousemove', touch);
      return;
    }
    toMouse('mouseup', touch);
    fingerId = null;
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  }
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The game counts canvas pixels from the bottom-left; the page, CSS pixels from the top-left.
  function toPage(x, y) {
    const rect = canvas.getBoundingClientRect();
    return {
      x: rect.left + x * rect.width / canvas.width,
      y: rect.top + (canvas.height - y) * rect.height / canvas.height,
    };
  }
  // The game's functions answer only once its code has been instantiated.
  let runtimeReady = false;
  function call(name, ...args) {
    const exported = runtimeReady && window.Module['_' + name];
    return exported ? exported(...args) : 0;
  }

  function text(pointer) {
    return pointer && window.Module.UTF8ToString ? window.Module.UTF8ToString(pointer) : '';
  }

  window.tessera = {
      ready : () => call('tessera_ready') === 1,
      musicPlaying : () => call('tessera_music_playing') === 1,
      level : () => call('tessera_level'),
      gold : () => call('tessera_gold'),
      // The level's progress as its bar shows it (the bar fills towards a credit over a moment).
      progress : () => call('tessera_progress'),
      cellCount : () => call('tessera_cell_count'),
      cellOccupied : (i) => call('tessera_cell_occupied', i) === 1,
      // The centre of cell i on screen: a stack dragged from the tray and released there lands on the cell.
      screenOf : (i) => toPage(call('tessera_cell_x', i), call('tessera_cell_y', i)),
      // The cell lit as the target of the stack being dragged, or -1.
      targetCell : () => call('tessera_target_cell'),
      // The cell the keys carry a lifted stack over, or -1.
      keyCell : () => call('tessera_key_cell'),
      // A panel (the reward, the retry, the settings) holds the game.
      paused : () => call('tessera_paused') === 1,
      trayCount : () => call('tessera_tray_count'),
      trayStack : (i) => toPage(call('tessera_tray_x', i), call('tessera_tray_y', i)),
      // A player's drag of tray stack i onto cell c in the given number of moves: the press, then each move;
      // the finger lifts at the last point.
      dragPath : (i, c, steps) => JSON.parse(text(call('tessera_drag_path', i, c, steps)) || '[]')
                                      .map(([ x, y ]) => toPage(x, y)),
      // The first tray stack stands still and may be picked up.
      trayReady : () => call('tessera_tray_ready') === 1,
      guideCell : () => call('tessera_guide_cell'),
      events : () => JSON.parse(text(call('tessera_events')) || '[]'),
      // The notice that progress is not being saved, and where its close button is.
      savingNotice : () => call('tessera_saving_notice_shown') === 1,
      savingNoticeClose : () => toPage(call('tessera_saving_notice_close_x'), call('tessera_saving_notice_close_y')),
      // Where the leaderboard's button is, and how many of its rows show a downloaded avatar.
      rankButton : () => toPage(call('tessera_rank_button_x'), call('tessera_rank_button_y')),
      avatarsShown : () => call('tessera_avatars_shown'),
      // Test helpers: win the level being played, then take the reward as the panel's button does.
      win : () => call('tessera_win'),
      claim : () => call('tessera_claim'),
  };

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    // The game writes its log lines to standard error; they are information, not warnings.
    printErr: (text) => console.log(text),
    // Emscripten reports the data file's download as "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const bytes = /\((\d+)\/(\d+)\)/.exec(text);
      if (bytes && Number(bytes[2]) > 0) {
        progress.data = Math.min(1, Number(bytes[1]) / Number(bytes[2]));
        showProgress();
      }
    },
    monitorRunDependencies: (left) => {
      progress.parts = Math.max(progress.parts, left);
      progress.readyParts = progress.parts - left;
      showProgress();
    },
    onRuntimeInitialized: () => {
      runtimeReady = true;
      // Only the test build of the game answers the page's questions.
      if (!window.Module._tessera_ready) delete window.tessera;
      progress.data = 1;
      progress.parts = Math.max(progress.parts, 1);
      progress.readyParts = progress.parts;
      showProgress();
    },
    // The game's first frame is ready: the canvas shows it as the loading screen fades away. The page's other
    // scripts wait for this event with work the first frame does not need.
    onFirstFrame: () => {
      canvas.classList.add('drawn');
      loading.classList.add('done');
      window.dispatchEvent(new Event('tessera-first-frame'));
    },
    onAbort: (what) => showStopped(what),
  };
})();
