// The three.js view: one model at a time from GLB bytes, framed on what
// of it is shown, turned with the mouse, two fingers or the keyboard, drawn
// when something changes. One finger is left to the page, which scrolls,
// as in a map set in a page. Lit from one side of the world and from the camera, so that
// faces turned different ways differ in shade.
import {
  AxesHelper,
  Box3,
  Color,
  DirectionalLight,
  GridHelper,
  Group,
  HemisphereLight,
  MathUtils,
  PerspectiveCamera,
  Scene,
  TOUCH,
  Sphere,
  Spherical,
  Vector3,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

// A 3x phone would draw nine times the pixels of its CSS size; twice is
// as sharp as the eye tells apart there.
const maxPixelRatio = 2;
const keyTurn = Math.PI / 12;
const keyZoom = 1.25;

// Distinct colours for materials without a texture: hues a golden angle
// apart, so that neighbouring materials never look alike.
function untexturedColour(index) {
  return new Color().setHSL((index * 0.618034) % 1, 0.45, 0.62);
}

// The drawn meshes of a model in the objects layout, each {object,
// primitive, mesh}: SHP object `object` (its node's extras.shpObject) and
// primitive `primitive` of the node's glTF mesh, drawn by the three.js
// mesh `mesh`. One primitive is its node itself in three.js, several are
// the node's children; the loader's associations tell both apart.
function objectParts(gltf) {
  const objectOfMesh = new Map();
  for (const node of gltf.parser.json.nodes || []) {
    if (node.mesh !== undefined && Number.isInteger(node.extras?.shpObject))
      objectOfMesh.set(node.mesh, node.extras.shpObject);
  }
  const parts = [];
  gltf.scene.traverse((mesh) => {
    if (!mesh.isMesh) return;
    const link = gltf.parser.associations.get(mesh);
    if (!link || !objectOfMesh.has(link.meshes)) return;
    parts.push({ object: objectOfMesh.get(link.meshes), primitive: link.primitives, mesh });
  });
  return parts;
}

export class Viewer {
  constructor(container) {
    this.container = container;
    this.renderer = new WebGLRenderer({ antialias: true });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, maxPixelRatio));
    container.appendChild(this.renderer.domElement);

    this.scene = new Scene();
    this.scene.background = new Color(0x2b2f36);
    this.scene.add(new HemisphereLight(0xffffff, 0x3c3c46, 1.1));
    const sun = new DirectionalLight(0xffffff, 1.7);
    sun.position.set(0.6, 1, 0.35);
    this.scene.add(sun);
    this.camera = new PerspectiveCamera(45, 1, 0.1, 1000);
    // A weaker light from the viewer's side, so that no face turned to the
    // camera is black.
    const headlight = new DirectionalLight(0xffffff, 0.6);
    headlight.position.set(0.3, 0.6, 1);
    this.camera.add(headlight);
    this.scene.add(this.camera);

    this.guides = new Group();
    this.guides.visible = false;
    this.scene.add(this.guides);
    this.wireframe = false;

    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    this.leaveOneFingerToThePage();
    container.addEventListener('keydown', (event) => this.onKey(event));
    this.model = null;
    this.parts = [];
    new ResizeObserver(() => this.resize()).observe(container);
    this.resize();
  }

  // The browser scrolls the page on a one-finger swipe (the controls ignore
  // one finger); two fingers turn and zoom the model, the page kept still
  // meanwhile.
  leaveOneFingerToThePage() {
    const canvas = this.renderer.domElement;
    this.controls.touches = { ONE: null, TWO: TOUCH.DOLLY_ROTATE };
    canvas.style.touchAction = 'pan-x pan-y';
    const holdPage = (event) => {
      if (event.touches.length > 1 && event.cancelable) event.preventDefault();
    };
    canvas.addEventListener('touchstart', holdPage, { passive: false });
    canvas.addEventListener('touchmove', holdPage, { passive: false });
  }

  resize() {
    const canvas = this.renderer.domElement;
    const width = Math.max(1, canvas.clientWidth);
    const height = Math.max(1, canvas.clientHeight);
    this.renderer.setSize(width, height, false);
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }

  // Shows the model in `glb` (an ArrayBuffer) instead of the one shown,
  // framed unless `keepCamera` (the same model again). Resolves once it is
  // drawn; rejects when three.js cannot read it.
  async show(glb, { keepCamera = false } = {}) {
    const gltf = await new GLTFLoader().parseAsync(glb, '');
    const hadModel = Boolean(this.model);
    this.clear();
    this.model = gltf.scene;
    this.colourUntextured(gltf);
    this.scene.add(this.model);
    this.parts = objectParts(gltf);
    this.setWireframe(this.wireframe);
    this.placeGuides();
    if (keepCamera && hadModel) this.render();
    else this.frame();
  }

  colourUntextured(gltf) {
    this.model.traverse((object) => {
      if (!object.isMesh) return;
      for (const material of [].concat(object.material)) {
        if (material.map) continue;
        const link = gltf.parser.associations.get(material);
        const index = link && link.materials !== undefined ? link.materials : 0;
        material.color.copy(untexturedColour(index));
      }
    });
  }

  clear() {
    if (!this.model) return;
    this.scene.remove(this.model);
    this.model.traverse((object) => {
      if (!object.isMesh) return;
      object.geometry.dispose();
      for (const material of [].concat(object.material)) {
        if (material.map) material.map.dispose();
        material.dispose();
      }
    });
    this.model = null;
    this.parts = [];
    this.removeGuides();
    this.render();
  }

  // Shows the primitives for which `isVisible(object, primitive)` holds
  // and hides the others.
  setPartsVisible(isVisible) {
    for (const { object, primitive, mesh } of this.parts)
      mesh.visible = isVisible(object, primitive);
    this.render();
  }

  setWireframe(on) {
    this.wireframe = on;
    this.model?.traverse((object) => {
      if (!object.isMesh) return;
      for (const material of [].concat(object.material)) material.wireframe = on;
    });
    this.render();
  }

  setGuidesVisible(on) {
    this.guides.visible = on;
    this.render();
  }

  // The bounds of the meshes shown, or of the whole model when none is.
  bounds() {
    const box = new Box3();
    if (this.model) {
      this.model.updateMatrixWorld(true);
      this.model.traverseVisible((object) => {
        if (!object.isMesh) return;
        if (!object.geometry.boundingBox) object.geometry.computeBoundingBox();
        box.union(object.geometry.boundingBox.clone().applyMatrix4(object.matrixWorld));
      });
      if (box.isEmpty()) box.setFromObject(this.model);
    }
    const sphere = box.isEmpty()
      ? new Sphere(new Vector3(), 1)
      : box.getBoundingSphere(new Sphere());
    return { box, sphere };
  }

  // A ground grid under the model, as wide as twice its bounds, and the
  // axes at the model's origin (x red, y green, z blue).
  removeGuides() {
    for (const guide of [...this.guides.children]) {
      this.guides.remove(guide);
      guide.dispose();
    }
  }

  placeGuides() {
    this.removeGuides();
    const { box, sphere } = this.bounds();
    const size = Math.max(sphere.radius * 4, 1e-2);
    const grid = new GridHelper(size, 20, 0x8a93a0, 0x4a515c);
    grid.position.set(sphere.center.x, box.isEmpty() ? 0 : box.min.y, sphere.center.z);
    const axes = new AxesHelper(sphere.radius * 1.2);
    this.guides.add(grid, axes);
  }

  // The camera looks at the bounds of what is shown from above and in
  // front, far enough away for their bounding sphere to fit the view.
  frame() {
    const { sphere } = this.bounds();
    const radius = Math.max(sphere.radius, 1e-3);
    const fov = (this.camera.fov * Math.PI) / 180;
    const fit = Math.min(fov, 2 * Math.atan(Math.tan(fov / 2) * this.camera.aspect));
    const distance = (radius / Math.sin(fit / 2)) * 1.1;
    const direction = new Vector3(0.6, 0.5, 1).normalize();
    this.camera.position.copy(sphere.center).addScaledVector(direction, distance);
    this.camera.near = distance / 100;
    this.camera.far = distance * 100;
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(sphere.center);
    this.controls.update();
    this.render();
  }

  // The view as drawn, as a PNG blob: drawn afresh and read at once, before
  // the browser clears the canvas.
  picture() {
    this.render();
    return new Promise((resolve, reject) =>
      this.renderer.domElement.toBlob(
        (blob) => (blob ? resolve(blob) : reject(new Error('the view could not be read'))),
        'image/png',
      ),
    );
  }

  // Turns the camera about the point it looks at by `left` and `up`
  // radians, and moves it `scale` times as far away.
  orbit(left, up, scale = 1) {
    const offset = this.camera.position.clone().sub(this.controls.target);
    const spherical = new Spherical().setFromVector3(offset);
    spherical.theta += left;
    spherical.phi = MathUtils.clamp(spherical.phi - up, 1e-3, Math.PI - 1e-3);
    spherical.radius *= scale;
    this.camera.position.copy(this.controls.target).add(new Vector3().setFromSpherical(spherical));
    this.camera.lookAt(this.controls.target);
    this.controls.update();
    this.render();
  }

  // Arrow keys turn the model, + and - zoom, Home frames what is shown.
  onKey(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const actions = {
      ArrowLeft: () => this.orbit(-keyTurn, 0),
      ArrowRight: () => this.orbit(keyTurn, 0),
      ArrowUp: () => this.orbit(0, keyTurn),
      ArrowDown: () => this.orbit(0, -keyTurn),
      '+': () => this.orbit(0, 0, 1 / keyZoom),
      '=': () => this.orbit(0, 0, 1 / keyZoom),
      '-': () => this.orbit(0, 0, keyZoom),
      _: () => this.orbit(0, 0, keyZoom),
      Home: () => this.frame(),
    };
    const action = actions[event.key];
    if (!action) return;
    event.preventDefault();
    action();
  }
}
