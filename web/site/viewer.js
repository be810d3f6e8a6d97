// The three.js view: one model at a time from GLB bytes, lit evenly,
// framed on its bounds, turned with orbit controls, drawn when something
// changes.
import {
  Box3,
  Color,
  DirectionalLight,
  HemisphereLight,
  PerspectiveCamera,
  Scene,
  Sphere,
  Vector3,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

export class Viewer {
  constructor(container) {
    this.container = container;
    this.renderer = new WebGLRenderer({ antialias: true });
    this.renderer.setPixelRatio(window.devicePixelRatio);
    container.appendChild(this.renderer.domElement);

    this.scene = new Scene();
    this.scene.background = new Color(0x2b2f36);
    this.scene.add(new HemisphereLight(0xffffff, 0x50505a, 2.2));
    this.camera = new PerspectiveCamera(45, 1, 0.1, 1000);
    // A light from the viewer's side, so that every face turned to the
    // camera is lit.
    const headlight = new DirectionalLight(0xffffff, 1.2);
    headlight.position.set(0.3, 0.6, 1);
    this.camera.add(headlight);
    this.scene.add(this.camera);

    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    this.model = null;
    this.meshes = [];
    new ResizeObserver(() => this.resize()).observe(container);
    this.resize();
  }

  resize() {
    const width = Math.max(1, this.container.clientWidth);
    const height = Math.max(1, this.container.clientHeight);
    this.renderer.setSize(width, height, false);
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  render() {
    this.renderer.render(this.scene, this.camera);
  }

  // Shows the model in `glb` (an ArrayBuffer) instead of the one shown.
  // Resolves once it is drawn; rejects when three.js cannot read it.
  async show(glb) {
    const gltf = await new GLTFLoader().parseAsync(glb, '');
    this.clear();
    this.model = gltf.scene;
    this.scene.add(this.model);
    // The import's meshes are the glTF primitives in node order (a node per
    // object, a primitive per mesh of it): the mesh list toggles them so.
    // three.js makes the node itself the mesh of a single primitive, and
    // gives a node of several primitives one child each, in their order.
    const json = gltf.parser.json;
    const nodeList = json.nodes || [];
    const nodes = await Promise.all(
      nodeList.map((_, i) => gltf.parser.getDependency('node', i)),
    );
    this.meshes = [];
    nodeList.forEach((node, i) => {
      if (node.mesh === undefined) return;
      const count = json.meshes[node.mesh].primitives.length;
      if (count === 1) this.meshes.push(nodes[i]);
      else this.meshes.push(...nodes[i].children.slice(0, count));
    });
    this.frame();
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
    this.meshes = [];
    this.render();
  }

  setMeshVisible(index, visible) {
    const mesh = this.meshes[index];
    if (!mesh) return;
    mesh.visible = visible;
    this.render();
  }

  // The camera looks at the model's bounds from above and in front, far
  // enough away for the bounding sphere to fit the view.
  frame() {
    const box = new Box3().setFromObject(this.model);
    const sphere = box.isEmpty()
      ? new Sphere(new Vector3(), 1)
      : box.getBoundingSphere(new Sphere());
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
}
