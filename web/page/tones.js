// The reader's bell: square tones queued one after another on the page's audio. The browser
// lets a page play sound only after a user's gesture, so the audio starts with the first key.
// The program (in its worker) keeps the count of the tones queued by its own clock, and is told
// whether the audio runs.
const kToneSeconds = 0.25;
const kToneHz = 800;
const kToneGain = 0.25;

let audio = null;
let toneQueueEnd = 0;
let audioChanged = () => {};

export function audioRunning() { return audio !== null && audio.state === 'running'; }

// `listener` is told whether the audio runs, each time that changes.
export function onAudioChange(listener) { audioChanged = listener; }

// Called on every key: starts the audio the first time, resumes it when the browser paused it.
export function wakeAudio() {
  if (!audio) {
    audio = new AudioContext();
    audio.addEventListener('statechange', () => audioChanged(audioRunning()));
    if (audioRunning()) audioChanged(true);
  } else if (audio.state === 'suspended') {
    audio.resume();
  }
}

export function playTone() {
  if (!audioRunning()) return;
  const start = Math.max(audio.currentTime, toneQueueEnd);
  const oscillator = new OscillatorNode(audio, { type: 'square', frequency: kToneHz });
  const gain = new GainNode(audio, { gain: kToneGain });
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start(start);
  oscillator.stop(start + kToneSeconds);
  toneQueueEnd = start + kToneSeconds;
}
