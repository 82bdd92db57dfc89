#!/usr/bin/env bash
# Builds the browser game and serves it on 127.0.0.1 (port PORT, default 8080); opens a browser
# where there is one and a display to show it on.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh
port=${PORT:-8080}
address="http://127.0.0.1:${port}/"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && command -v xdg-open >/dev/null; then
  (sleep 1 && xdg-open "${address}" >/dev/null 2>&1 || true) &
fi
exec node web/serve.mjs --port "${port}" --root build/web
