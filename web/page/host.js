// The page's host: plays the phone's host application for the game, as the desktop's host
// simulator does, through the same JSON messages. It shows the banner strip, an interstitial card
// for each interstitial request, the rewarded video with its count-down, and keeps saved photos
// both as a download and in the gallery, a sheet that its button beside the game opens.
//
// A real host replaces it by defining window.KestrovaHost before page.js runs: an object with
//   attach(game)   called once the game runs, and again when it is launched anew (Play again
//                  after the game's end); `game` has deliver(text) (a message to the game),
//                  storeBool(key, value) (a direct write into the settings store),
//                  cancelTouches() (a card opened over the game) and readFile(path) (bytes
//                  of a file of the game's writable folder, or null);
//   receive(text)  each message of the game, one JSON text ("RecieveCppMessage").
'use strict';

class PageHost {
  constructor(settings = {}) {
    this.settings = Object.assign({
      bannerDelaySeconds: 0.5,
      videoSeconds: 3,
      videoReloadSeconds: 1,
      noticeSeconds: 3,
    }, settings);
    this.game = null;
    this.bannerRequested = false;
    this.bannerLoaded = false;
    // Shown when the game asks for it, which it does once it has made room for it.
    this.bannerVisible = false;
    // The height given to the game, in the canvas's pixels.
    this.bannerPixels = 0;
    this.videoLoaded = false;
    this.videoPlaying = false;
    this.interstitialRequests = [];
    this.photos = [];
  }

  attach(game) {
    // Called again for each new launch (Play again), whose settings say no video is ready yet.
    if (!this.game) {
      document.getElementById('interstitial-close').addEventListener('click', () => this.closeInterstitial());
      document.getElementById('gallery-button').addEventListener('click', () => this.openGallery());
      document.getElementById('gallery').addEventListener('click', () => this.closeGallery());
      window.addEventListener('resize', () => this.placeBanner());
    }
    this.game = game;
    this.videoLoaded = true;
    this.deliver('returnFromUnity', '0');
  }

  /// Whether a card or the gallery covers the game, so that the back key closes it instead.
  cardOpen() {
    return ['interstitial', 'video', 'gallery'].some((id) => !document.getElementById(id).hidden);
  }

  /// The back key while a card is up closes the interstitial or the gallery, unless a video plays.
  back() {
    if (!document.getElementById('video').hidden) return true;
    if (!document.getElementById('interstitial').hidden) {
      this.closeInterstitial();
      return true;
    }
    if (!document.getElementById('gallery').hidden) {
      this.closeGallery();
      return true;
    }
    return false;
  }

  /// The banner's height in CSS pixels on a page of `width` x `height`: a phone banner's, lower
  /// on a landscape phone under 400 pixels high. The page keeps the canvas in shape below it.
  bannerSpace(width, height) {
    return width > height && height < 400 ? 32 : 50;
  }

  receive(text) {
    let name = '';
    try {
      const message = JSON.parse(text);
      if (typeof message.calling_method_name === 'string') name = message.calling_method_name;
    } catch (problem) {
      console.log(`host: a message that is not JSON: ${text}`);
      return;
    }
    switch (name) {
      case 'loadAdMobBanner': this.requestBanner(); break;
      case 'showAd': this.bannerVisible = true; this.placeBanner(); break;
      case 'hideAd': this.bannerVisible = false; this.placeBanner(); break;
      case 'callUnityAd10': this.playVideo(); break;
      case 'loadAdMobInterstitial':
      case 'requestAdMobInterstitial':
      case 'loadAdMobInterstitialPro': this.openInterstitial(name); break;
      case 'savePhoto': this.savePhoto(); break;
      default: console.log(`host: message not understood: ${text}`);
    }
  }

  deliver(name, bundleId) {
    this.game.deliver(JSON.stringify({ calling_method_name: name, calling_method_params: { bundleid: bundleId } }));
  }

  later(seconds, answer) {
    setTimeout(answer, seconds * 1000);
  }

  requestBanner() {
    if (this.bannerRequested) return;
    this.bannerRequested = true;
    this.later(this.settings.bannerDelaySeconds, () => {
      this.bannerRequested = false;
      this.bannerLoaded = true;
      // The game squeezes by the banner's height in its canvas's pixels: device pixels, not CSS pixels.
      const canvas = document.getElementById('canvas');
      const pixelsPerCss = canvas.clientHeight > 0 ? canvas.height / canvas.clientHeight : window.devicePixelRatio;
      this.bannerPixels = Math.round(this.bannerSpace(window.innerWidth, window.innerHeight) * pixelsPerCss);
      this.placeBanner();
      this.deliver('returnFromBanner', String(this.bannerPixels));
    });
  }

  /// The strip covers the canvas's top pixels that the game left for the banner.
  placeBanner() {
    const banner = document.getElementById('banner');
    banner.hidden = !(this.bannerLoaded && this.bannerVisible);
    const canvas = document.getElementById('canvas');
    const cssPerPixel = canvas.height > 0 ? canvas.clientHeight / canvas.height : 1;
    banner.style.height = `${this.bannerPixels * cssPerPixel}px`;
  }

  openInterstitial(name) {
    this.interstitialRequests.push(name);
    this.game.cancelTouches();
    document.getElementById('interstitial').hidden = false;
  }

  closeInterstitial() {
    document.getElementById('interstitial').hidden = true;
  }

  playVideo() {
    if (this.videoPlaying) return;
    if (!this.videoLoaded) {
      // The show fails; the game waits for this flag to resume.
      console.log('host: no rewarded video ready');
      this.later(0, () => this.game.storeBool('isUnityPlaying', false));
      return;
    }
    this.videoLoaded = false;
    this.videoPlaying = true;
    this.game.cancelTouches();
    const card = document.getElementById('video');
    const seconds = document.getElementById('video-seconds');
    card.hidden = false;
    let left = this.settings.videoSeconds;
    seconds.textContent = `${left}`;
    // The ready video is used up until the next one has loaded.
    this.later(0, () => this.deliver('returnFromUnity', '5'));
    const tick = setInterval(() => {
      left -= 1;
      seconds.textContent = `${Math.max(left, 1)}`;
    }, 1000);
    this.later(this.settings.videoSeconds, () => {
      clearInterval(tick);
      card.hidden = true;
      this.videoPlaying = false;
      this.deliver('returnFromUnity', '10');
      this.game.storeBool('isUnityPlaying', false);
      this.later(this.settings.videoReloadSeconds, () => {
        this.videoLoaded = true;
        this.deliver('returnFromUnity', '0');
      });
    });
  }

  /// Copies the game's capture file into the gallery and offers it as a download, in the game's
  /// own 3:2 shape (the capture has the canvas's, which may be a little wider or narrower).
  async savePhoto() {
    const bytes = this.game.readFile('GalleryImageName.png');
    if (!bytes) {
      console.log('host: savePhoto: no capture file GalleryImageName.png');
      return;
    }
    const name = `kestrova-photo-${String(this.photos.length + 1).padStart(4, '0')}.png`;
    this.photos.push(name);
    const captured = new Blob([bytes], { type: 'image/png' });
    const address = URL.createObjectURL(await PageHost.inGameShape(captured));
    const picture = document.createElement('img');
    picture.src = address;
    picture.alt = name;
    picture.title = name;
    document.getElementById('gallery-photos').appendChild(picture);
    const button = document.getElementById('gallery-button');
    document.getElementById('gallery-count').textContent = String(this.photos.length);
    button.hidden = false;
    const download = document.createElement('a');
    download.href = address;
    download.download = name;
    download.click();
    this.showNotice('Photo saved');
    console.log(`host: savePhoto: saved ${name}`);
  }

  /// The PNG `picture` redrawn 3:2 at its own height; the picture itself when it cannot be.
  static async inGameShape(picture) {
    try {
      const bitmap = await createImageBitmap(picture);
      const width = Math.round(bitmap.height * 1.5);
      if (width === bitmap.width) return picture;
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = bitmap.height;
      canvas.getContext('2d').drawImage(bitmap, 0, 0, width, bitmap.height);
      const shaped = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      return shaped || picture;
    } catch (problem) {
      console.log(`host: savePhoto: kept in the canvas's shape (${problem})`);
      return picture;
    }
  }

  /// The saved photos over the page; the game's touches held end, as under a card.
  openGallery() {
    this.game.cancelTouches();
    document.getElementById('gallery').hidden = false;
  }

  closeGallery() {
    document.getElementById('gallery').hidden = true;
  }

  /// The page's one notice, the host's and the page's own: a new text replaces the one shown and
  /// is hidden after `seconds`, whatever timer the text before it had.
  showNotice(text, seconds = this.settings.noticeSeconds) {
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(this.noticeTimer);
    this.noticeTimer = setTimeout(() => { notice.hidden = true; }, seconds * 1000);
  }
}

window.KestrovaHost = window.KestrovaHost || new PageHost();
